#include "view/KxViewOutput.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <exception>

#include "rx/KxRxFileReplacement.h"

namespace {
// Cairo hands over the file in pieces; they go to the replacement file, the first failure kept.
struct Sink {
    KxRxFileReplacement file;
    std::string error;
};

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<Sink*>(closure);
    if (!sink->error.empty()) return CAIRO_STATUS_WRITE_ERROR;
    if (sink->file.write(std::string_view(reinterpret_cast<const char*>(data), length), sink->error))
        return CAIRO_STATUS_SUCCESS;
    return CAIRO_STATUS_WRITE_ERROR;
}

// Cairo and fontconfig keep their font caches until the process ends; handing them back at exit
// keeps leak checkers quiet about memory that is not lost.
void releaseFontCachesAtExit() {
    static const bool registered = [] {
        std::atexit([] {
            cairo_debug_reset_static_data();
            FcFini();
        });
        return true;
    }();
    (void)registered;
}

void paper(cairo_t* cr) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
}

KxString pictureError(const std::string& message) {
    return KxString::fromUtf8("cannot write the picture: " + message);
}
}  // namespace

bool kxviewWritePicture(KxViewFormat format, const std::string& path, int width, int height,
                        const std::function<void(cairo_t*)>& draw, KxString& error) {
    releaseFontCachesAtExit();
    Sink sink;
    if (!sink.file.begin(path, sink.error)) {
        error = pictureError(sink.error);
        return false;
    }
    cairo_surface_t* surface = nullptr;
    switch (format) {
        case KxViewFormat::kPng:
            surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
            break;
        case KxViewFormat::kSvg:
            surface = cairo_svg_surface_create_for_stream(&writeChunk, &sink, width, height);
            break;
        case KxViewFormat::kPdf:
            surface = cairo_pdf_surface_create_for_stream(&writeChunk, &sink, width, height);
            break;
    }
    cairo_status_t status = cairo_surface_status(surface);
    std::string drawError;
    if (status == CAIRO_STATUS_SUCCESS) {
        cairo_t* cr = cairo_create(surface);
        paper(cr);
        try {
            draw(cr);
            status = cairo_status(cr);
        } catch (const std::exception& e) {
            // Out of memory, say: the picture is not written, and the message says why.
            drawError = e.what();
        }
        cairo_destroy(cr);
        if (status == CAIRO_STATUS_SUCCESS && drawError.empty() && format == KxViewFormat::kPng)
            status = cairo_surface_write_to_png_stream(surface, &writeChunk, &sink);
        cairo_surface_finish(surface);
        if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    }
    cairo_surface_destroy(surface);
    // The replacement file goes away with `sink` unless it was committed.
    if (!drawError.empty()) {
        error = KxString::fromUtf8("cannot draw the picture " + path + ": " + drawError);
        return false;
    }
    if (!sink.error.empty()) {
        error = pictureError(sink.error);
        return false;
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        error = pictureError(path + ": " + cairo_status_to_string(status));
        return false;
    }
    if (!sink.file.commit(sink.error)) {
        error = pictureError(sink.error);
        return false;
    }
    return true;
}
