#pragma once

#include "core/network/http_response.h"

#include <QByteArrayView>

#include <cstddef>
#include <optional>

namespace lidora {

// The bytes of a successful UTF-8 answer as the fast readers take them, with how many readable bytes
// follow them inside the body's buffer (HttpClient leaves kAnswerTailRoom).
struct PlainAnswer
{
    QByteArrayView bytes;
    std::size_t roomAfter = 0;
};

// Nothing when only the general reader reads the answer (see ApiHelper::plainUtf8Body).
std::optional<PlainAnswer> plainAnswer(const HttpResponse &response);

} // namespace lidora
