/*
 * Tells a PNG from a JPEG by the leading bytes and reads the pixel width and height from the
 * header, without decoding the picture. inspectImage picks the format. The PNG path reads the IHDR
 * chunk, which must follow the signature. The JPEG path walks the chain of segments until the
 * first frame header. Every malformed, truncated or zero-size input gives no value rather than an
 * exception.
 */
#include "image_check.h"

namespace lidora::server {

namespace {

// Reads count bytes starting at offset as one big-endian number; callers check the range first.
// For example, the bytes 00 00 01 F4 give 500.
std::uint32_t bigEndian(std::string_view bytes, std::size_t offset, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

std::optional<ImageInfo> inspectPng(std::string_view bytes)
{
    // Signature (8), then the first chunk must be IHDR: length 13, type, width, height.
    if (bytes.size() < 8 + 8 + 13 + 4)
        return std::nullopt;
    // The first chunk's 4-byte length and 4-byte type sit at 8 and 12, so the width is at 16 and
    // the height at 20. The 33-byte minimum also covers the chunk's 4-byte checksum.
    if (bigEndian(bytes, 8, 4) != 13 || bytes.substr(12, 4) != "IHDR")
        return std::nullopt;
    ImageInfo info{ImageKind::Png, bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4)};
    if (info.width == 0 || info.height == 0)
        return std::nullopt;
    return info;
}

bool isStartOfFrame(unsigned char marker)
{
    // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<ImageInfo> inspectJpeg(std::string_view bytes)
{
    std::size_t pos = 2; // after SOI
    // Each step needs the 0xFF byte, the marker and a two-byte length to lie inside the data.
    while (pos + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[pos]) != 0xFF)
            return std::nullopt;
        const auto marker = static_cast<unsigned char>(bytes[pos + 1]);
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2; // markers without a length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return std::nullopt; // end of image or scan data before any frame header
        const std::uint32_t length = bigEndian(bytes, pos + 2, 2);
        // The segment length counts its own two bytes but not the marker pair. This is why the
        // minimum is 2 and the next marker is at pos + 2 + length. The check keeps every later
        // read inside this segment.
        if (length < 2 || pos + 2 + length > bytes.size())
            return std::nullopt;
        if (isStartOfFrame(marker)) {
            if (length < 7)
                return std::nullopt;
            // A frame header holds the length (2 bytes), the precision (1), then the height and
            // the width. The height therefore starts at pos + 5 and the width at pos + 7, and a
            // length of 7 is needed to reach the width's last byte.
            ImageInfo info{ImageKind::Jpeg, bigEndian(bytes, pos + 7, 2), bigEndian(bytes, pos + 5, 2)};
            if (info.width == 0 || info.height == 0)
                return std::nullopt;
            return info;
        }
        pos += 2 + length;
    }
    return std::nullopt;
}

} // namespace

std::optional<ImageInfo> inspectImage(std::string_view bytes)
{
    static constexpr std::string_view pngSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() >= 8 && bytes.substr(0, 8) == pngSignature)
        return inspectPng(bytes);
    // A JPEG must start with the start-of-image marker followed by the 0xFF that opens the next
    // marker.
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF
        && static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF)
        return inspectJpeg(bytes);
    return std::nullopt;
}

} // namespace lidora::server
