#pragma once

#include <QString>
#include <QStringView>

#include <string_view>
#include <utility>

namespace lidora {

// A text held by a single pointer, for fields of records that are kept by the hundred thousand: a
// QString takes three words in its record, this takes one. The characters live in one block of
// Qt's own string storage, laid out as
//     [the block's header pointer][the length][the characters][a terminating zero]
// so a QString made from it (`toString`, or the conversion) shares the characters instead of copying
// them, and the block is freed when the last CompactText or QString that uses it goes.
//
// Immutable: assigning a new text replaces the block. A null QString stays null and an empty one
// empty, as QString tells them apart.
class CompactText
{
public:
    CompactText() noexcept = default;
    CompactText(const QString &text); // NOLINT(google-explicit-constructor): a field takes a QString as before
    explicit CompactText(QStringView text);
    static CompactText fromUtf8(std::string_view utf8);

    CompactText(const CompactText &other) noexcept;
    CompactText(CompactText &&other) noexcept : m_text(std::exchange(other.m_text, nullptr)) {}
    CompactText &operator=(const CompactText &other) noexcept;
    CompactText &operator=(CompactText &&other) noexcept;
    ~CompactText();

    // The text as a QString that shares the characters.
    QString toString() const;
    operator QString() const { return toString(); } // NOLINT(google-explicit-constructor)
    QStringView view() const noexcept;

    qsizetype size() const noexcept;
    bool isEmpty() const noexcept { return size() == 0; }
    bool isNull() const noexcept { return m_text == nullptr; }
    void clear() noexcept { release(); }

    friend bool operator==(const CompactText &a, const CompactText &b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const CompactText &a, const QString &b) noexcept { return a.view() == QStringView(b); }
    friend bool operator==(const CompactText &a, QStringView b) noexcept { return a.view() == b; }
    friend bool operator==(const CompactText &a, QLatin1StringView b) noexcept { return a.view() == b; }

    // The block's layout ahead of the characters (see compact_text.cpp).
    struct Prefix;

private:

    static char16_t *allocate(qsizetype size);
    void release() noexcept;

    char16_t *m_text = nullptr; // the first character; null for a null text
};

} // namespace lidora
