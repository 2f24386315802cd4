/*
 * Computes picture colours as red, green and blue fractions from 0 to 1. Colour indices are
 * resolved through fixed entries, a computed hue range or a grey table, and true colours are
 * unpacked from their bytes. Fading works on a colour already in that form, so it applies to
 * either source.
 */
#include "view/KxViewColors.h"

#include <cmath>

namespace {
KxViewRgb bytes(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}

// Indices 10..249 run through 24 hues in steps of 15 degrees; within a hue, five brightness levels,
// each in a full and a half saturation.
KxViewRgb hueColor(int index) {
    static const double kLevels[5] = {255, 204, 153, 127, 76};
    const int hue = (index - 10) / 10;
    const int variant = (index - 10) % 10;
    const double value = kLevels[variant / 2] / 255.0;
    const double saturation = variant % 2 == 0 ? 1.0 : 0.5;
    // Index 34 has hue 2 and variant 4: h is 0.5, value 0.6 and saturation 1, so sector 0 gives
    // (0.6, 0.3, 0).
    const double h = hue * 15.0 / 60.0;  // sector 0..6
    const int sector = static_cast<int>(std::floor(h)) % 6;
    const double f = h - std::floor(h);
    const double p = value * (1 - saturation);
    const double q = value * (1 - saturation * f);
    const double t = value * (1 - saturation * (1 - f));
    switch (sector) {
        case 0:
            return {value, t, p};
        case 1:
            return {q, value, p};
        case 2:
            return {p, value, t};
        case 3:
            return {p, q, value};
        case 4:
            return {t, p, value};
        default:
            return {value, p, q};
    }
}
}  // namespace

KxViewRgb kxviewIndexColor(int index) {
    switch (index) {
        case 1:
            return bytes(255, 0, 0);
        case 2:
            return bytes(255, 255, 0);
        case 3:
            return bytes(0, 255, 0);
        case 4:
            return bytes(0, 255, 255);
        case 5:
            return bytes(0, 0, 255);
        case 6:
            return bytes(255, 0, 255);
        case 8:
            return bytes(128, 128, 128);
        case 9:
            return bytes(192, 192, 192);
        default:
            break;
    }
    // The bounds matter to hueColor, which does not check its index: they keep hue within 0..23
    // and the level subscript within 0..4.
    if (index >= 10 && index <= 249) return hueColor(index);
    if (index >= 250 && index <= 255) {
        static const int kGrays[6] = {51, 91, 132, 173, 214, 255};
        const int v = kGrays[index - 250];
        return bytes(v, v, v);
    }
    return bytes(0, 0, 0);  // 7 and anything unknown: the foreground
}

KxViewRgb kxviewTrueColor(int32_t rgb) {
    // The masks drop the top byte, so bits above the red channel have no effect.
    return bytes((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Scales each channel's distance from white: black with keep 0.25 becomes 0.75 grey, and keep 0
// gives white.
KxViewRgb kxviewFade(const KxViewRgb& c, double keep) {
    return {1 - (1 - c.r) * keep, 1 - (1 - c.g) * keep, 1 - (1 - c.b) * keep};
}
