#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace lidora::server {

struct Rgb
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

// Encodes an 8-bit RGB picture as PNG; pixel(x, y) gives each pixel's colour.
std::string encodePng(int width, int height, const std::function<Rgb(int x, int y)> &pixel);

} // namespace lidora::server
