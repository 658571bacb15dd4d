/*
 * Implements a one-pointer string whose characters sit in a Qt string block, right after a prefix
 * that holds the block header and the length. allocate lays out that block, or hands out the
 * static empty text for size zero. Copies add a reference to the block, and release drops one and
 * frees the block at zero. toString builds a QString over the same block and adds a reference, so
 * both kinds of owner keep the characters alive. A null text is a null pointer, and every empty
 * text points at the static empty text.
 */
#include "core/utils/compact_text.h"

#include "core/utils/utf8_decode.h"

#include <QArrayData>

#include <cstring>
#include <new>

namespace lidora {

// What precedes the characters in their block: whose block it is (null for the shared empty text,
// which is never freed) and how many characters follow.
struct CompactText::Prefix
{
    QArrayData *header;
    qsizetype size;
};

namespace {

using Block = QTypedArrayData<char16_t>;
// The prefix size in UTF-16 units, so that allocate can reserve the prefix and the characters as
// one block.
constexpr qsizetype kPrefixChars = qsizetype(sizeof(CompactText::Prefix) / sizeof(char16_t));

// The one empty text: its prefix has no block, so it is neither counted nor freed.
struct EmptyText
{
    CompactText::Prefix prefix{nullptr, 0};
    char16_t characters[4]{};
};
EmptyText emptyText;

CompactText::Prefix *prefixOf(char16_t *text)
{
    return reinterpret_cast<CompactText::Prefix *>(text) - 1;
}

} // namespace

static_assert(sizeof(CompactText) == sizeof(void *));
static_assert(sizeof(CompactText::Prefix) % sizeof(char16_t) == 0);

char16_t *CompactText::allocate(qsizetype size)
{
    if (size == 0)
        return emptyText.characters;
    // Reserves the prefix, the characters and the zero: with a 16-byte prefix, a 5-character text
    // takes 8 + 5 + 1 = 14 units.
    auto [header, data] = Block::allocate(kPrefixChars + size + 1);
    Q_CHECK_PTR(header);
    auto *prefix = new (data) Prefix{header, size};
    char16_t *text = reinterpret_cast<char16_t *>(prefix + 1);
    text[size] = 0;
    return text;
}

CompactText::CompactText(const QString &text)
    : CompactText(text.isNull() ? CompactText() : CompactText(QStringView(text)))
{
}

CompactText::CompactText(QStringView text) : m_text(allocate(text.size()))
{
    if (!text.isEmpty())
        std::memcpy(m_text, text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
}

CompactText CompactText::fromUtf8(std::string_view utf8)
{
    CompactText result;
    // A UTF-8 text never has more UTF-16 units than bytes; letters beyond ASCII take fewer.
    result.m_text = allocate(qsizetype(utf8.size()));
    if (utf8.empty())
        return result;
    Prefix *prefix = prefixOf(result.m_text);
    // The block may be larger than needed, so the decoded unit count becomes the length and the
    // zero moves to just after it.
    prefix->size = decodeUtf8(utf8, result.m_text);
    result.m_text[prefix->size] = 0;
    return result;
}

CompactText::CompactText(const CompactText &other) noexcept : m_text(other.m_text)
{
    if (m_text && prefixOf(m_text)->header)
        prefixOf(m_text)->header->ref();
}

CompactText &CompactText::operator=(const CompactText &other) noexcept
{
    CompactText copy(other);
    // The swap hands the old text to copy, whose destructor releases it.
    std::swap(m_text, copy.m_text);
    return *this;
}

CompactText &CompactText::operator=(CompactText &&other) noexcept
{
    // The moved-from object gets this object's old text and releases it when it is destroyed.
    std::swap(m_text, other.m_text);
    return *this;
}

CompactText::~CompactText()
{
    release();
}

void CompactText::release() noexcept
{
    if (!m_text)
        return;
    QArrayData *header = prefixOf(m_text)->header;
    if (header && !header->deref())
        Block::deallocate(header);
    m_text = nullptr;
}

QString CompactText::toString() const
{
    if (!m_text)
        return QString();
    const Prefix *prefix = prefixOf(m_text);
    // The static empty text gives an empty QString over static data and takes no reference.
    if (!prefix->header)
        return QString::fromRawData(reinterpret_cast<const QChar *>(m_text), 0);
    // The QString takes over this reference and drops it when it goes.
    prefix->header->ref();
    return QString(QString::DataPointer(static_cast<Block *>(prefix->header), m_text, prefix->size));
}

QStringView CompactText::view() const noexcept
{
    if (!m_text)
        return QStringView();
    return QStringView(m_text, prefixOf(m_text)->size);
}

qsizetype CompactText::size() const noexcept
{
    return m_text ? prefixOf(m_text)->size : 0;
}

} // namespace lidora
