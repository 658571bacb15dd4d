// Answer handling: any status, content type and body either gives a value or raises one of the
// program's own errors, through the general handling and the record readers' way in alike; it never
// crashes, hangs or reads out of bounds.
#include "core/network/api_helper.h"
#include "core/network/errors.h"
#include "core/network/record_reader.h"

#include <cstddef>
#include <cstdint>

using namespace lidora;

// Input: two bytes of status, the content type up to the first newline, then the body.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    HttpResponse response;
    response.statusCode = 100 + ((data[0] << 8 | data[1]) % 500);
    const QByteArray rest(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const qsizetype newline = rest.indexOf('\n');
    response.contentType = newline < 0 ? QByteArray() : rest.left(newline);
    response.body = newline < 0 ? rest : rest.mid(newline + 1);
    response.sessionRejected = response.statusCode == 401 && (data[0] & 1);
    try {
        static_cast<void>(ApiHelper::handleResponse(response, QStringLiteral("İşlem yapılamadı.")));
    } catch (const LidoraError &) {
    }
    try {
        const records::Answer answer(response, QStringLiteral("İşlem yapılamadı."));
        if (answer.value())
            static_cast<void>(records::textForm(*answer.value()));
    } catch (const LidoraError &) {
    }
    static_cast<void>(ApiHelper::extractError(response, QStringLiteral("İşlem yapılamadı.")));
    return 0;
}
