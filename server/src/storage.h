#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lidora::server {

// The folder of uploaded photos (DATA/storage). Files are named by the server with random
// names; a stored path is "folder/name.ext" relative to that folder and is what records carry.
class Storage
{
public:
    static constexpr std::size_t maxPhotoBytes = 8 * 1024 * 1024;
    static constexpr std::uint32_t maxPhotoSide = 12000;

    explicit Storage(const std::filesystem::path &dataDir);

    // Checks that the bytes are a JPEG or PNG picture of a sane size and stores them under
    // folder with a new random name; returns the stored path. Refusals raise a 422 HttpError
    // for the field "photo".
    std::string savePhoto(std::string_view folder, std::string_view bytes);

    // Removes a stored file; unknown or invalid paths are ignored.
    void remove(const std::string &storedPath) noexcept;

    // The file of a stored path for download, when the path is well-formed (plain segments of
    // letters, digits, '-', '_' and one '.' extension; no "..", no absolute path) and the
    // file exists.
    std::optional<std::filesystem::path> locate(std::string_view storedPath) const;

    // Absolute address of a stored path on the given origin ("http://host:port/storage/...").
    static std::string url(const std::string &origin, const std::string &storedPath);

private:
    std::filesystem::path m_root;
};

} // namespace lidora::server
