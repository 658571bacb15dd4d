#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lidora::server {

enum class ImageKind { Jpeg, Png };

struct ImageInfo
{
    ImageKind kind;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Recognises a JPEG or PNG picture by its signature and reads its size from the header
// (PNG: the IHDR chunk; JPEG: the first start-of-frame segment). Anything else, a truncated
// header or a zero size gives nothing. The picture data itself is not decoded.
std::optional<ImageInfo> inspectImage(std::string_view bytes);

} // namespace lidora::server
