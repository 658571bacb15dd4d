/*
 * Builds a complete PNG file in memory. The caller's pixel callback is sampled row by row into
 * unfiltered 8-bit RGB scanlines, and zlib compresses them in one call. The result is then
 * wrapped, after the signature, in IHDR, IDAT and IEND chunks, each given its length and CRC here.
 */
#include "png_writer.h"

#include <zlib.h>

#include <stdexcept>

namespace lidora::server {

namespace {

// PNG stores integers most significant byte first: 300 is written as 00 00 01 2C.
void appendBigEndian(std::string &out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

void appendChunk(std::string &png, const char *type, const std::string &data)
{
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the four type bytes plus the data but not the length, so type and data are
    // joined before hashing.
    const std::string typed = std::string(type, 4) + data;
    png += typed;
    appendBigEndian(png, static_cast<std::uint32_t>(
                             crc32(0, reinterpret_cast<const Bytef *>(typed.data()), static_cast<uInt>(typed.size()))));
}

} // namespace

std::string encodePng(int width, int height, const std::function<Rgb(int x, int y)> &pixel)
{
    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    header += '\x08'; // bit depth
    header += '\x02'; // colour type: RGB
    header += std::string(3, '\0'); // compression, filter, no interlace

    std::string raw;
    // Each row is one filter byte plus three bytes per pixel: a 4×2 picture needs 2 × (12 + 1) =
    // 26 bytes.
    raw.reserve(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw += '\0'; // filter type: none
        for (int x = 0; x < width; ++x) {
            const Rgb colour = pixel(x, y);
            raw += static_cast<char>(colour.r);
            raw += static_cast<char>(colour.g);
            raw += static_cast<char>(colour.b);
        }
    }
    // compressBound gives the worst-case size; compress2 writes the real size back into
    // packedSize, which is then used to trim the buffer.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize, reinterpret_cast<const Bytef *>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION)
        != Z_OK)
        throw std::runtime_error("PNG compression failed");
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", std::string());
    return png;
}

} // namespace lidora::server
