/*
 * Decodes UTF-8 into caller-provided UTF-16 storage. Pure ASCII is copied byte by byte; anything
 * else goes through Qt's stateless decoder.
 */
#include "core/utils/utf8_decode.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace lidora {

qsizetype decodeUtf8(std::string_view utf8, char16_t *out)
{
    // The OR of all bytes stays below 0x80 only if no byte has its high bit set.
    unsigned char any = 0;
    for (const char c : utf8)
        any |= static_cast<unsigned char>(c);
    if (any < 0x80) {
        for (std::size_t i = 0; i < utf8.size(); ++i)
            out[i] = static_cast<unsigned char>(utf8[i]);
        return qsizetype(utf8.size());
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar *end = decoder.appendToBuffer(reinterpret_cast<QChar *>(out), QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    return end - reinterpret_cast<const QChar *>(out);
}

} // namespace lidora
