#include "core/utils/record_texts.h"

#include "core/platform/memory_hints.h"
#include "core/utils/utf8_decode.h"

#include <QArrayData>

namespace lidora {

namespace {

using Block = QTypedArrayData<char16_t>;

// A block of exactly `units` for `strings` strings: it starts with one reference, each further string
// takes one more.
TextBlocks::Room ownBlock(qsizetype units, int strings)
{
    auto [header, data] = Block::allocate(units);
    Q_CHECK_PTR(header);
    for (int i = 1; i < strings; ++i)
        header->ref();
    return {header, data};
}

// Blocks of at least a large page start their characters on a large-page boundary, so the system
// can back every one of their pages with large pages (the header sits alone just before).
QPair<Block *, char16_t *> newLargeBlock(qsizetype units)
{
    if (std::size_t(units) * sizeof(char16_t) < kLargePageBytes)
        return Block::allocate(units);
    QArrayData *header = nullptr;
    void *data = QArrayData::allocate(&header, sizeof(char16_t), qsizetype(kLargePageBytes), units, QArrayData::KeepSize);
    return {static_cast<Block *>(header), static_cast<char16_t *>(data)};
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
    auto [header, data] = m_blocks ? m_blocks->take(capacity, m_count) : ownBlock(capacity, m_count);
    char16_t *out = data;
    for (int i = 0; i < m_count; ++i) {
        const Pending &pending = m_pending[std::size_t(i)];
        const qsizetype length = decodeUtf8(pending.utf8, out);
        out[length] = 0;
        *pending.target = QString(QString::DataPointer(static_cast<Block *>(header), out, length));
        out += length + 1;
    }
    if (m_blocks)
        m_blocks->usedUpTo(out); // UTF-8 that was not all ASCII leaves room over
    m_count = 0;
}

TextBlocks::~TextBlocks()
{
    release();
}

void TextBlocks::release()
{
    if (m_header && !m_header->deref())
        Block::deallocate(m_header);
    m_header = nullptr;
    m_next = nullptr;
    m_lastRoom = nullptr;
    m_left = 0;
}

void TextBlocks::usedUpTo(const char16_t *end)
{
    if (!m_lastRoom || end < m_lastRoom || end > m_next)
        return;
    m_left += m_next - end;
    m_next = m_lastRoom + (end - m_lastRoom);
    m_lastRoom = nullptr;
}

TextBlocks::Room TextBlocks::take(qsizetype units, int strings)
{
    if (units > m_left) {
        // A record longer than the next block would be has a block of its own; the current one stays.
        if (units > m_nextUnits) {
            m_lastRoom = nullptr;
            return ownBlock(units, strings);
        }
        release();
        auto [header, data] = newLargeBlock(m_nextUnits);
        Q_CHECK_PTR(header);
        preferLargePages(data, std::size_t(m_nextUnits) * sizeof(char16_t));
        m_header = header; // this TextBlocks' own hold, dropped when it moves on
        m_next = data;
        m_left = m_nextUnits;
        m_nextUnits = qMin(2 * m_nextUnits, kLargestBlockUnits);
    }
    for (int i = 0; i < strings; ++i)
        m_header->ref();
    const Room room{m_header, m_next};
    m_lastRoom = m_next;
    m_next += units;
    m_left -= units;
    return room;
}

} // namespace lidora
