// Public download of stored photos: GET /storage/<folder>/<name>. No token, no database.
#include "api.h"
#include "http_error.h"
#include "routes.h"
#include "storage.h"

#include <fstream>
#include <iterator>

namespace lidora::server {

namespace {

// Matches the extension exactly, so ".PNG" or ".JPG" in upper case gets application/octet-stream.
std::string contentTypeOf(const std::filesystem::path &file)
{
    const std::string extension = file.extension().string();
    if (extension == ".png")
        return "image/png";
    if (extension == ".jpg" || extension == ".jpeg")
        return "image/jpeg";
    return "application/octet-stream";
}

} // namespace

void registerStorageRoutes(Api &api)
{
    api.publicGet(R"(/storage/(.+))", [&api](RequestContext &context) {
        // The path comes from the regex capture after /storage/, and locate deciding it is not
        // found gives 404.
        const auto file = api.storage().locate(context.request.matches[1].str());
        if (!file)
            throw HttpError(404, "Dosya bulunamadı.");
        std::ifstream in(*file, std::ios::binary);
        // The whole file is read into memory before the response is built.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A read that failed for any reason other than reaching the end of the file also gives
        // 404.
        if (!in && !in.eof())
            throw HttpError(404, "Dosya bulunamadı.");
        context.response.status = 200;
        // Responses may be cached publicly for 86400 seconds, which is one day. nosniff makes
        // browsers keep the content type set below.
        context.response.set_header("Cache-Control", "public, max-age=86400");
        context.response.set_header("X-Content-Type-Options", "nosniff");
        context.response.set_content(std::move(bytes), contentTypeOf(*file).c_str());
    });
}

} // namespace lidora::server
