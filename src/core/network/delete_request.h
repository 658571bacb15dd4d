#pragma once

#include "core/network/http_response.h"

#include <QCoro/QCoroTask>
#include <QUrl>

namespace lidora {

// Deletes `url`; when the server refuses the DELETE method itself (403, 404, 405 or 500), sends the
// same request once more as a bodiless POST to `url` + "/delete". Returns the answer that decides:
// the first one, or the fallback's when it was sent. Any other status (2xx or 401 included) decides
// at once, without a second request.
QCoro::Task<HttpResponse> deleteWithPostFallback(QUrl url, HeaderMap headers);

} // namespace lidora
