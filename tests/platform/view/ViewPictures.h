#pragma once
// Reading pictures back for the renderer's tests: pixels of a PNG, where the ink is, and comparing
// against the reference pictures kept beside the tests.
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kxviewtest {

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // row by row, 0xAARRGGBB
    uint32_t at(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
    bool valid() const { return width > 0; }
};

// The pixels of a PNG file (empty when it cannot be read).
Pixels readPng(const std::string& path);

inline int red(uint32_t p) {
    return (p >> 16) & 0xFF;
}
inline int green(uint32_t p) {
    return (p >> 8) & 0xFF;
}
inline int blue(uint32_t p) {
    return p & 0xFF;
}
inline bool isPaper(uint32_t p) {
    return red(p) > 240 && green(p) > 240 && blue(p) > 240;
}
// Near a colour, within `tolerance` on each channel.
bool near(uint32_t p, int r, int g, int b, int tolerance = 60);

// The box of the pixels that match (x0 > x1 when none does).
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0; }
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};
Box inkBox(
    const Pixels& p, const std::function<bool(uint32_t)>& match = [](uint32_t v) { return !isPaper(v); });
int countPixels(const Pixels& p, const std::function<bool(uint32_t)>& match);

// A folder of its own for the files of one test, removed afterwards.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// Compares `actual` with the reference picture `name`.png of tests/platform/view/reference: the
// share of pixels that differ by more than a little on some channel (anti-aliasing differs between
// cairo versions) must stay below `maxShare`. With KX_UPDATE_VIEW_REFERENCES=1 the reference is
// written instead. Returns an empty string when they match, else what differs.
std::string compareWithReference(const std::string& actualPng, const std::string& name,
                                 double maxShare = 0.02);

}  // namespace kxviewtest
