#include "core/network/plain_answer.h"

#include "core/network/api_helper.h"

namespace lidora {

std::optional<PlainAnswer> plainAnswer(const HttpResponse &response)
{
    const std::optional<QByteArrayView> bytes = ApiHelper::plainUtf8Body(response);
    if (!bytes)
        return std::nullopt;
    // A shallow copy gives access to the buffer's unused tail without detaching it.
    QByteArray body = response.body;
    const char *bodyEnd = body.constData() + body.size();
    const char *bytesEnd = bytes->constData() + bytes->size();
    const auto freeAtEnd = static_cast<std::size_t>(body.data_ptr().freeSpaceAtEnd());
    return PlainAnswer{*bytes, static_cast<std::size_t>(bodyEnd - bytesEnd) + freeAtEnd};
}

} // namespace lidora
