#include "core/utils/record_texts.h"

#include <QArrayData>
#include <QStringDecoder>

namespace lidora {

namespace {

using Block = QTypedArrayData<char16_t>;

// Writes the UTF-16 form of `utf8` at `out` and gives its length (never more than utf8.size()).
qsizetype decode(std::string_view utf8, char16_t *out)
{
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

} // namespace

void RecordTexts::add(QString &target, std::string_view utf8)
{
    if (utf8.empty()) {
        target = QString::fromUtf8(utf8.data(), 0); // empty, not null, as a single conversion gives
        return;
    }
    if (m_count == kMostTexts)
        finish();
    m_pending[std::size_t(m_count++)] = {&target, utf8};
}

void RecordTexts::finish()
{
    if (m_count == 0)
        return;
    // A UTF-8 text never has more UTF-16 units than bytes; each part is followed by a zero.
    qsizetype capacity = 0;
    for (int i = 0; i < m_count; ++i)
        capacity += qsizetype(m_pending[std::size_t(i)].utf8.size()) + 1;
    auto [header, data] = Block::allocate(capacity);
    Q_CHECK_PTR(header);
    // The block starts with one reference; each further string takes one more.
    for (int i = 1; i < m_count; ++i)
        header->ref();
    char16_t *out = data;
    for (int i = 0; i < m_count; ++i) {
        const Pending &pending = m_pending[std::size_t(i)];
        const qsizetype length = decode(pending.utf8, out);
        out[length] = 0;
        *pending.target = QString(QString::DataPointer(header, out, length));
        out += length + 1;
    }
    m_count = 0;
}

} // namespace lidora
