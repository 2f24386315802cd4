/*
 * Reads rendered PNG files back into plain pixel arrays and measures them, so that tests can ask
 * where a colour lies, how much of it there is, or how far a picture is from a stored one.
 * compareWithReference loads both pictures through readPng and sets their pixels against each
 * other with near, while inkBox and countPixels run a caller's condition over the same array. A
 * file that cannot be read yields a width of 0, to be checked with valid(). TempFolder holds the
 * files of a test and deletes them when it goes out of scope.
 */
#include "ViewPictures.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace kxviewtest {

Pixels readPng(const std::string& path) {
    Pixels out;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    // On failure cairo returns a surface in an error state, not null, so the status decides, and
    // the surface is destroyed on both paths.
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        // Drawn onto white paper and flattened, whatever the file's own format.
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_t* cr = cairo_create(flat);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Cairo wants pending drawing flushed before the pixel memory is read directly.
        cairo_surface_flush(flat);
        const unsigned char* data = cairo_image_surface_get_data(flat);
        // Rows lie stride bytes apart, which may be more than 4 * w, so the row offset is taken in
        // bytes before the cast to pixels. RGB24 leaves the top byte unused, hence the fixed 0xFF.
        const int stride = cairo_image_surface_get_stride(flat);
        out.width = w;
        out.height = h;
        out.argb.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.argb[static_cast<size_t>(y) * w + x] =
                    0xFF000000u |
                    reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
        cairo_surface_destroy(flat);
    }
    cairo_surface_destroy(s);
    return out;
}

bool near(uint32_t p, int r, int g, int b, int tolerance) {
    return std::abs(red(p) - r) <= tolerance && std::abs(green(p) - g) <= tolerance &&
           std::abs(blue(p) - b) <= tolerance;
}

Box inkBox(const Pixels& p, const std::function<bool(uint32_t)>& match) {
    Box b;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (match(p.at(x, y))) {
                // The box starts inverted, so the first match sets both edges at once.
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            }
    return b;
}

int countPixels(const Pixels& p, const std::function<bool(uint32_t)>& match) {
    int n = 0;
    for (uint32_t v : p.argb) n += match(v) ? 1 : 0;
    return n;
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kxview-test-XXXXXX").string();
    // mkdtemp fills in the X characters in place. If it fails, m_path stays empty and the
    // destructor deletes nothing.
    if (mkdtemp(pattern.data())) m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code form is used so that a failed removal does not throw out of the destructor.
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
}

std::string compareWithReference(const std::string& actualPng, const std::string& name, double maxShare) {
    const std::filesystem::path reference =
        std::filesystem::path(KX_TEST_SOURCE_DIR) / "tests/platform/view/reference" / (name + ".png");
    const char* update = std::getenv("KX_UPDATE_VIEW_REFERENCES");
    if (update && std::string(update) == "1") {
        std::filesystem::copy_file(actualPng, reference, std::filesystem::copy_options::overwrite_existing);
        return {};
    }
    const Pixels want = readPng(reference.string());
    const Pixels got = readPng(actualPng);
    if (!want.valid())
        return "no reference picture " + reference.string() + " (KX_UPDATE_VIEW_REFERENCES=1 makes it)";
    if (!got.valid()) return "the picture " + actualPng + " cannot be read";
    if (want.width != got.width || want.height != got.height)
        return "the picture has another size than its reference";
    int differing = 0;
    for (size_t i = 0; i < want.argb.size(); ++i)
        if (!near(want.argb[i], red(got.argb[i]), green(got.argb[i]), blue(got.argb[i]), 64)) ++differing;
    // For a picture of 96 x 72, that is 6912 pixels, a share of 0.02 lets 138 differing pixels
    // pass and fails at 139.
    const double share = static_cast<double>(differing) / want.argb.size();
    if (share <= maxShare) return {};
    // Kept for a look: the build folder holds what was drawn.
    const std::filesystem::path kept =
        std::filesystem::path(KX_TEST_BIN_DIR) / ("view-" + name + "-actual.png");
    std::error_code ec;
    // A failed copy is ignored here, so that the report of the difference still reaches the test.
    std::filesystem::copy_file(actualPng, kept, std::filesystem::copy_options::overwrite_existing, ec);
    std::ostringstream s;
    s << differing << " of " << want.argb.size() << " pixels differ from " << reference.string()
      << " (drawn: " << kept.string() << ")";
    return s.str();
}

}  // namespace kxviewtest
