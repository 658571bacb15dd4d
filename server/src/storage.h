#pragma once

#include <filesystem>
#include <mutex>
#include <vector>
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
    ~Storage();
    Storage(const Storage &) = delete;
    Storage &operator=(const Storage &) = delete;

    // Checks that the bytes are a JPEG or PNG picture of a sane size and stores them under
    // folder with a new random name; returns the stored path. Refusals raise a 422 HttpError
    // for the field "photo".
    std::string savePhoto(std::string_view folder, std::string_view bytes);

    // Removes a stored file; unknown or invalid paths are ignored. While a backup runs (it
    // holds PhotoDeletionPause), the removal waits for a later removal or for the server's end,
    // so that every photo of the backup's moment is still there to copy.
    void remove(const std::string &storedPath) noexcept;

    // The file of a stored path for download, when the path is well-formed (plain segments of
    // letters, digits, '-', '_' and one '.' extension; no "..", no absolute path) and the
    // file exists.
    std::optional<std::filesystem::path> locate(std::string_view storedPath) const;

    // Absolute address of a stored path on the given origin ("http://host:port/storage/...").
    static std::string url(const std::string &origin, const std::string &storedPath);

    // Is the stored path well-formed (safe to join to the storage folder)?
    static bool isValidStoredPath(std::string_view storedPath);

private:
    void removeNow(const std::string &storedPath) noexcept;

    std::filesystem::path m_root;
    std::filesystem::path m_lockFile;
    std::mutex m_mutex;
    std::vector<std::string> m_deferred;
};

// Holds back photo removals of servers on this data folder (in any process) while it exists:
// an exclusive lock on the data folder's storage.lock file, which removals take shared and
// without waiting. Waits for removals in progress.
class PhotoDeletionPause
{
public:
    explicit PhotoDeletionPause(const std::filesystem::path &dataDir);
    ~PhotoDeletionPause();
    PhotoDeletionPause(const PhotoDeletionPause &) = delete;
    PhotoDeletionPause &operator=(const PhotoDeletionPause &) = delete;

private:
    int m_fd = -1;
};

} // namespace lidora::server
