#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace lidora {

// Request headers by name. `authHeaders()` hands out a fresh map each time, so a caller may drop
// "Content-Type" for a multipart upload.
using HeaderMap = QMap<QString, QString>;

// What came back from the server: status, body bytes and the declared content type.
struct HttpResponse
{
    int statusCode = 0;
    QByteArray body;
    QByteArray contentType; // the raw "Content-Type" header, empty when absent
    // A 401 to a request that carried the session: the server no longer accepts it.
    bool sessionRejected = false;
};

} // namespace lidora
