#include "storage.h"

#include "http_error.h"
#include "image_check.h"

#include <sodium.h>

#include <array>
#include <fstream>
#include <system_error>

namespace lidora::server {

namespace {

bool isSafeSegment(std::string_view segment, bool allowDot)
{
    if (segment.empty() || segment.size() > 100)
        return false;
    int dots = 0;
    for (const char c : segment) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                           || c == '-' || c == '_';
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

} // namespace

Storage::Storage(const std::filesystem::path &dataDir) : m_root(dataDir / "storage")
{
    std::filesystem::create_directories(m_root);
}

std::string Storage::savePhoto(std::string_view folder, std::string_view bytes)
{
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

    std::array<unsigned char, 16> random{};
    randombytes_buf(random.data(), random.size());
    std::array<char, 33> hex{};
    sodium_bin2hex(hex.data(), hex.size(), random.data(), random.size());
    const std::string storedPath = std::string(folder) + "/" + hex.data()
                                   + (info->kind == ImageKind::Png ? ".png" : ".jpg");

    const std::filesystem::path target = m_root / storedPath;
    std::filesystem::create_directories(target.parent_path());
    const std::filesystem::path temporary = target.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write photo file");
    }
    std::filesystem::rename(temporary, target);
    return storedPath;
}

void Storage::remove(const std::string &storedPath) noexcept
{
    if (!isSafeStoredPath(storedPath))
        return;
    std::error_code error;
    std::filesystem::remove(m_root / storedPath, error);
}

std::optional<std::filesystem::path> Storage::locate(std::string_view storedPath) const
{
    if (!isSafeStoredPath(storedPath))
        return std::nullopt;
    const std::filesystem::path file = m_root / std::string(storedPath);
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error)))
        return std::nullopt;
    return file;
}

std::string Storage::url(const std::string &origin, const std::string &storedPath)
{
    return origin + "/storage/" + storedPath;
}

} // namespace lidora::server
