/*
 * Draws six 240-pixel square demo pictures procedurally. Each picture is a function from pixel
 * coordinates to a colour, built with mix and shade over a shared pale diagonal background.
 * demoPicturePng passes the chosen function to encodePng.
 */
#include "demo_pictures.h"

#include "png_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lidora::server {

namespace {

constexpr int size = 240;

// Linear blend with t clamped to 0..1 and each channel rounded; mixing 0 and 200 at 0.25 gives 50.
Rgb mix(Rgb a, Rgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    auto channel = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

// Clamping keeps brightening from wrapping: 240 at factor 1.1 would be 264 and becomes 255.
Rgb shade(Rgb colour, double factor)
{
    auto channel = [factor](std::uint8_t x) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(x * factor), 0L, 255L));
    };
    return {channel(colour.r), channel(colour.g), channel(colour.b)};
}

// Deterministic grain in [0, 1).
double grain(int x, int y)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits divided by 65536 give at most 65535/65536, so 1 is never reached.
    return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65536.0;
}

Rgb background(int x, int y)
{
    // x + y runs from 0 to 478, so t goes from 0 at the top left to just under 1 at the bottom
    // right.
    return mix(Rgb{241, 245, 249}, Rgb{226, 232, 240}, static_cast<double>(x + y) / (2.0 * size));
}

Rgb profiles(int x, int y)
{
    // Four aluminium bars lying across the picture, each with a vertical metallic gradient.
    for (int bar = 0; bar < 4; ++bar) {
        // Bars start at rows 38, 82, 126 and 170 and are 30 rows tall. The five rows below each,
        // shifted 4 pixels right, are its shadow.
        const int top = 38 + bar * 44;
        if (y >= top && y < top + 30 && x >= 20 && x < size - 20) {
            const double t = static_cast<double>(y - top) / 30.0;
            // Brightest in the bar's middle row: at t 0.5 the factor is 1.1, and at the edges it
            // is 0.75.
            const double sheen = 0.75 + 0.35 * std::sin(t * 3.14159);
            return shade(Rgb{176, 186, 196}, sheen);
        }
        if (y >= top + 30 && y < top + 35 && x >= 24 && x < size - 16)
            return shade(background(x, y), 0.85); // shadow
    }
    return background(x, y);
}

Rgb sheet(int x, int y)
{
    // A steel sheet seen at a slant, with a diagonal reflection.
    const double u = (x - 50) + (y - 60) * 0.3;
    const double v = (y - 40) - (x - 30) * 0.15;
    if (u >= 0 && u < 170 && v >= 0 && v < 150) {
        // A triangle wave of period 120 along u - 0.8v. Adding 400 keeps the fmod argument
        // positive, since the sum's lowest value inside the sheet is -120. band is 0 at
        // mid-period, where the mix is lightest.
        const double band = std::fabs(std::fmod(u - v * 0.8 + 400, 120.0) - 60.0) / 60.0;
        return mix(Rgb{120, 130, 142}, Rgb{214, 220, 228}, 1.0 - band);
    }
    return background(x, y);
}

Rgb tubes(int x, int y)
{
    // Stacked tube ends: rings with dark holes.
    const int cell = 56;
    // Centre of the 56-pixel cell, with the grid offset by 8. The range check below excludes
    // pixels before the offset, so truncation of negative divisions does not matter.
    const int cx = ((x - 8) / cell) * cell + 8 + cell / 2;
    const int cy = ((y - 8) / cell) * cell + 8 + cell / 2;
    const double d = std::hypot(x - cx, y - cy);
    if (x >= 8 && y >= 8 && x < 8 + 4 * cell && y < 8 + 4 * cell) {
        if (d < 14)
            return Rgb{51, 65, 85};
        if (d < 25)
            return mix(Rgb{226, 232, 240}, Rgb{148, 163, 184}, (d - 14) / 11.0);
    }
    return background(x, y);
}

Rgb powder(int x, int y)
{
    // A heap of black powder paint.
    const double dx = (x - size / 2.0) / 95.0;
    // Parabolic heap whose top lies at row 80 in the centre and at row 200 where |dx| reaches 1.
    const double top = 200 - 120 * (1 - dx * dx);
    if (std::fabs(dx) < 1 && y > top && y < 205) {
        const double light = 0.18 + 0.12 * (1 - (y - top) / (205 - top)) + 0.08 * grain(x, y);
        return shade(Rgb{255, 255, 255}, light);
    }
    if (y >= 205 && y < 212 && std::fabs(dx) < 1.05)
        return shade(background(x, y), 0.8);
    return background(x, y);
}

Rgb caps(int x, int y)
{
    // A grid of blue plastic caps.
    const int cell = 48;
    const int cx = (x / cell) * cell + cell / 2;
    const int cy = (y / cell) * cell + cell / 2;
    const double d = std::hypot(x - cx, y - cy);
    if (d < 19) {
        // Distance from a point 6 pixels up and left of the centre, so the top left of each cap is
        // lightest.
        const double highlight = std::hypot(x - cx + 6, y - cy + 6) / 26.0;
        return mix(Rgb{96, 165, 250}, Rgb{30, 64, 175}, highlight);
    }
    if (d < 21)
        return Rgb{30, 58, 138};
    return background(x, y);
}

Rgb crate(int x, int y)
{
    // A wooden crate with planks, as on a route photo.
    if (x >= 40 && x < 200 && y >= 50 && y < 200) {
        const int plank = (y - 50) / 30;
        // The first 2 rows of each 30-row plank form a dark gap, and the outer 6 columns a dark
        // frame. Grain sampled at x/6 stretches into horizontal streaks.
        const bool gap = (y - 50) % 30 < 2;
        const double wood = 0.85 + 0.1 * grain(x / 6, y) + 0.05 * (plank % 2);
        if (gap || x < 46 || x >= 194)
            return Rgb{120, 72, 32};
        return shade(Rgb{222, 170, 110}, wood);
    }
    return mix(Rgb{245, 130, 32}, Rgb{254, 215, 170}, static_cast<double>(y) / size);
}

} // namespace

std::string demoPicturePng(DemoPicture picture)
{
    switch (picture) {
    case DemoPicture::Profiles:
        return encodePng(size, size, profiles);
    case DemoPicture::Sheet:
        return encodePng(size, size, sheet);
    case DemoPicture::Tubes:
        return encodePng(size, size, tubes);
    case DemoPicture::Powder:
        return encodePng(size, size, powder);
    case DemoPicture::Caps:
        return encodePng(size, size, caps);
    case DemoPicture::Crate:
        return encodePng(size, size, crate);
    }
    // Reached only for a value outside the enumerators.
    return encodePng(size, size, background);
}

} // namespace lidora::server
