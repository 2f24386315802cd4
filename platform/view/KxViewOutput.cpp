#include "view/KxViewOutput.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
struct TempFile {
    std::string path;
    FILE* file = nullptr;
    bool failed = false;
    ~TempFile() {
        if (file) std::fclose(file);
        if (!path.empty()) std::remove(path.c_str());
    }
};

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
    auto* t = static_cast<TempFile*>(closure);
    if (std::fwrite(data, 1, length, t->file) != length) {
        t->failed = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

KxString text(const std::string& s) {
    return KxString::fromUtf8(s);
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
}  // namespace

bool kxviewWritePicture(KxViewFormat format, const std::string& path, int width, int height,
                        const std::function<void(cairo_t*)>& draw, KxString& error) {
    releaseFontCachesAtExit();
    TempFile temp;
    {
        std::string pattern = path + ".tmp-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = mkstemp(name.data());
        if (fd < 0) {
            error = text("cannot write the picture " + path + ": " + std::strerror(errno));
            return false;
        }
        temp.path = name.data();
        ::fchmod(fd, 0644);  // a picture is read by others, as a saved drawing is
        temp.file = fdopen(fd, "wb");
        if (!temp.file) {
            ::close(fd);
            error = text("cannot write the picture " + path + ": " + std::strerror(errno));
            return false;
        }
    }
    cairo_surface_t* surface = nullptr;
    switch (format) {
        case KxViewFormat::kPng:
            surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
            break;
        case KxViewFormat::kSvg:
            surface = cairo_svg_surface_create_for_stream(&writeChunk, &temp, width, height);
            break;
        case KxViewFormat::kPdf:
            surface = cairo_pdf_surface_create_for_stream(&writeChunk, &temp, width, height);
            break;
    }
    cairo_status_t status = cairo_surface_status(surface);
    if (status == CAIRO_STATUS_SUCCESS) {
        cairo_t* cr = cairo_create(surface);
        paper(cr);
        draw(cr);
        status = cairo_status(cr);
        cairo_destroy(cr);
        if (status == CAIRO_STATUS_SUCCESS && format == KxViewFormat::kPng)
            status = cairo_surface_write_to_png_stream(surface, &writeChunk, &temp);
        cairo_surface_finish(surface);
        if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    }
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS || temp.failed) {
        error = text("cannot write the picture " + path + ": " +
                     (temp.failed ? std::string(std::strerror(errno)) : cairo_status_to_string(status)));
        return false;
    }
    const bool flushed = std::fflush(temp.file) == 0 && fsync(fileno(temp.file)) == 0;
    const bool closed = std::fclose(temp.file) == 0;
    temp.file = nullptr;
    if (!flushed || !closed || std::rename(temp.path.c_str(), path.c_str()) != 0) {
        error = text("cannot write the picture " + path + ": " + std::strerror(errno));
        return false;
    }
    temp.path.clear();  // renamed: nothing to remove
    return true;
}
