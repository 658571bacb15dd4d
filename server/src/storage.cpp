/*
 * Stores uploaded photos under the data folder's "storage" directory with random names, and serves
 * or removes them by a stored relative path. savePhoto checks the bytes, writes them to a ".part"
 * file, syncs it, renames it into place and syncs the folder, so the file is durable before the
 * caller records its path. Removals are queued in m_deferred under m_mutex and carried out only
 * when a shared, non-waiting flock on storage.lock succeeds. PhotoDeletionPause takes that lock
 * exclusively, so while it exists paths pile up until a later remove or the destructor. locate and
 * removeNow check a path with isSafeStoredPath before joining it to the root.
 */
#include "storage.h"

#include "http_error.h"
#include "image_check.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace lidora::server {

namespace {

// A segment passes when it has 1 to 100 ASCII letters, digits, '-' or '_'. When allowDot is set it
// may also have at most one '.' that is neither first nor last, so "ab12.png" passes while "..",
// "a.b.c" and ".png" fail.
bool isSafeSegment(std::string_view segment, bool allowDot)
{
    if (segment.empty() || segment.size() > 100)
        return false;
    int dots = 0;
    for (const char c : segment) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                           || c == '-' || c == '_';
        // Dots are counted rather than refused at once, so that the single extension dot can be
        // judged at the end together with its position.
        if (c == '.' && allowDot) {
            ++dots;
            continue;
        }
        if (!plain)
            return false;
    }
    return dots <= 1 && segment.front() != '.' && segment.back() != '.';
}

// Stored paths have the form folder(/folder)*/name.ext with safe segments only.
bool isSafeStoredPath(std::string_view path)
{
    if (path.empty() || path.size() > 300)
        return false;
    std::size_t start = 0;
    while (true) {
        // Only the final segment, the one with no slash after it, may carry a dot, so folders
        // never have extensions. Empty segments fail, which refuses a leading '/', "a//b" and a
        // trailing '/'. For example, "photos/x.png" checks "photos" without a dot and then "x.png"
        // with one.
        const std::size_t slash = path.find('/', start);
        const bool last = slash == std::string_view::npos;
        const std::string_view segment = path.substr(start, last ? std::string_view::npos : slash - start);
        if (!isSafeSegment(segment, last))
            return false;
        if (last)
            return start > 0; // at least one folder
        start = slash + 1;
    }
}

// Writes a whole file and makes it durable before the record that names it is committed.
void writeDurably(const std::filesystem::path &file, std::string_view bytes)
{
    // O_TRUNC overwrites a ".part" file left from an earlier attempt, and the new file gets mode
    // 0640.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0640);
    if (fd < 0)
        throw std::runtime_error("cannot write photo file");
    std::size_t written = 0;
    while (written < bytes.size()) {
        // A short write continues from where it stopped and EINTR retries. Any other failure, or a
        // zero return, closes the descriptor and throws.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("cannot write photo file");
        }
        written += static_cast<std::size_t>(n);
    }
    // The fsync result is kept before closing so that the descriptor is closed in every case; a
    // failure of either call throws.
    const bool synced = ::fsync(fd) == 0;
    if (::close(fd) != 0 || !synced)
        throw std::runtime_error("cannot write photo file");
}

// An fsync on the directory makes the rename itself durable. Failures to open or sync the
// directory are ignored.
void syncFolder(const std::filesystem::path &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::filesystem::path lockFileOf(const std::filesystem::path &dataDir)
{
    // The lock file sits beside "storage", not inside it, so Storage and PhotoDeletionPause built
    // from the same dataDir share it.
    return dataDir / "storage.lock";
}

} // namespace

bool Storage::isValidStoredPath(std::string_view storedPath)
{
    return isSafeStoredPath(storedPath);
}

Storage::Storage(const std::filesystem::path &dataDir) : m_root(dataDir / "storage"), m_lockFile(lockFileOf(dataDir))
{
    std::filesystem::create_directories(m_root);
}

// The empty path queues nothing, so this only retries held-back paths; if a pause still holds the
// lock, they stay on disk.
Storage::~Storage()
{
    // Removals held back by a backup that has ended by now.
    remove(std::string());
}

std::string Storage::savePhoto(std::string_view folder, std::string_view bytes)
{
    // Each check throws at once, so errors holds one message at a time. The size limit is checked
    // before inspectImage runs, so oversized data is never parsed.
    FieldErrors errors;
    if (bytes.empty()) {
        errors.add("photo", "Fotoğraf dosyası boş.");
        throwValidation(errors);
    }
    if (bytes.size() > maxPhotoBytes) {
        errors.add("photo", "Fotoğraf en fazla 8 MB olabilir.");
        throwValidation(errors);
    }
    const auto info = inspectImage(bytes);
    if (!info) {
        errors.add("photo", "Dosya JPEG veya PNG biçiminde bir fotoğraf olmalıdır.");
        throwValidation(errors);
    }
    if (info->width > maxPhotoSide || info->height > maxPhotoSide) {
        errors.add("photo", "Fotoğrafın kenarları en fazla 12000 piksel olabilir.");
        throwValidation(errors);
    }

    // 16 random bytes become 32 hex characters plus the terminator in the 33-byte buffer. The
    // extension comes from the detected image kind, never from the upload, which gives for example
    // "folder/<32 hex>.png".
    std::array<unsigned char, 16> random{};
    randombytes_buf(random.data(), random.size());
    std::array<char, 33> hex{};
    sodium_bin2hex(hex.data(), hex.size(), random.data(), random.size());
    const std::string storedPath = std::string(folder) + "/" + hex.data()
                                   + (info->kind == ImageKind::Png ? ".png" : ".jpg");

    const std::filesystem::path target = m_root / storedPath;
    std::filesystem::create_directories(target.parent_path());
    // Writing to "<target>.part" and renaming means locate never finds a partly written file under
    // the final name.
    const std::filesystem::path temporary = target.string() + ".part";
    writeDurably(temporary, bytes);
    std::filesystem::rename(temporary, target);
    syncFolder(target.parent_path());
    return storedPath;
}

void Storage::remove(const std::string &storedPath) noexcept
{
    // The mutex guards m_deferred against other threads; the flock below is what coordinates with
    // other processes.
    std::lock_guard<std::mutex> guard(m_mutex);
    try {
        // The new path joins the queue first, so it is treated like earlier held-back paths. An
        // empty path only flushes the queue.
        if (!storedPath.empty())
            m_deferred.push_back(storedPath);
        if (m_deferred.empty())
            return;
        const int fd = ::open(m_lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        // LOCK_NB makes the shared lock fail at once while a PhotoDeletionPause holds the
        // exclusive lock, so a removal never waits for a backup and its paths stay queued. Several
        // removers can hold the shared lock together, and closing fd releases it.
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
            for (const auto &path : m_deferred)
                removeNow(path);
            m_deferred.clear();
        }
        ::close(fd);
    } catch (...) {
        // Out of memory while noting the path: the file stays, as an unused file.
    }
}

void Storage::removeNow(const std::string &storedPath) noexcept
{
    // Paths not of the stored form are dropped silently. The error_code overload keeps remove from
    // throwing, so a missing file is ignored.
    if (!isSafeStoredPath(storedPath))
        return;
    std::error_code error;
    std::filesystem::remove(m_root / storedPath, error);
}

PhotoDeletionPause::PhotoDeletionPause(const std::filesystem::path &dataDir)
{
    const auto file = lockFileOf(dataDir);
    // O_CREAT lets the pause work even before any removal has created the lock file.
    m_fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0)
        throw std::runtime_error("cannot open " + file.string());
    // The blocking LOCK_EX waits until every shared holder in remove has finished its loop,
    // retrying when a signal interrupts it.
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(m_fd);
            throw std::runtime_error("cannot lock " + file.string());
        }
    }
}

PhotoDeletionPause::~PhotoDeletionPause()
{
    ::close(m_fd); // releases the lock
}

std::optional<std::filesystem::path> Storage::locate(std::string_view storedPath) const
{
    if (!isSafeStoredPath(storedPath))
        return std::nullopt;
    const std::filesystem::path file = m_root / std::string(storedPath);
    std::error_code error;
    // symlink_status does not follow links, so a symbolic link is refused even when it points at a
    // regular file; a folder is refused too.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error)))
        return std::nullopt;
    return file;
}

std::string Storage::url(const std::string &origin, const std::string &storedPath)
{
    // Joined without escaping; the characters allowed in a valid stored path need none.
    return origin + "/storage/" + storedPath;
}

} // namespace lidora::server
