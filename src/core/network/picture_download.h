#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>

namespace lidora {

// Bounds of one picture download.
struct PictureDownloadLimits
{
    qint64 maxBytes = 0;                 // reading stops past this
    std::chrono::milliseconds deadline;  // for the whole request
};

// The one picture downloader of the program (screens and reports): the bytes at `url` through
// HttpClient, without the session's headers (so a redirect to another host that keeps the photos is
// followed, never from https to http). Empty when the address is not http(s), the request fails or
// passes its bounds, or the answer is not a 2xx with a body. Never raises.
QCoro::Task<QByteArray> downloadPicture(QString url, PictureDownloadLimits limits);

} // namespace lidora
