#pragma once

#include <QArrayData>
#include <QString>

#include <array>
#include <string_view>

namespace lidora {

// Gives the texts of one record a single allocation: each QString refers to its own part of one block
// of Qt's string storage (each part followed by a terminating zero, as QString expects), so reading a
// record of nine texts costs one allocation instead of nine, and the record's texts sit together.
// The block is freed when the last of its strings goes; changing one of them copies it first, as
// with any shared QString.
//
//     RecordTexts texts;
//     texts.add(record.code, codeUtf8);
//     texts.add(record.name, nameUtf8);
//     texts.finish(); // record.code and record.name now hold their texts
class TextBlocks;

class RecordTexts
{
public:
    // Texts finished into `blocks` share its large blocks with other records'; without, the record
    // has a block of its own.
    explicit RecordTexts(TextBlocks *blocks = nullptr) : m_blocks(blocks) {}

    // Queues `utf8` to become the text of `target` (an empty text becomes an empty QString at once).
    // A record with more texts than the queue holds has the earlier ones finished first.
    void add(QString &target, std::string_view utf8);
    // Converts the queued texts into their strings.
    void finish();

    static constexpr int kMostTexts = 16;

private:
    struct Pending
    {
        QString *target;
        std::string_view utf8;
    };

    TextBlocks *m_blocks = nullptr;
    std::array<Pending, kMostTexts> m_pending{};
    int m_count = 0;
};

// Large blocks of Qt's string storage that the texts of many records are written into one after the
// other, so a long list's texts cost a few large allocations (backed by large pages where the system
// offers them) instead of one per record. Blocks start small and double, so a short list keeps a small
// one. A block is freed once its last string is gone and its TextBlocks has moved on to the next block
// or been destroyed; the strings do not depend on the TextBlocks otherwise. One TextBlocks serves one
// thread.
class TextBlocks
{
public:
    TextBlocks() = default;
    TextBlocks(const TextBlocks &) = delete;
    TextBlocks &operator=(const TextBlocks &) = delete;
    ~TextBlocks();

    struct Room
    {
        QArrayData *header;
        char16_t *data;
    };
    // Room for `units` UTF-16 units in a block that `strings` more strings will refer to (each takes
    // a hold on the block).
    Room take(qsizetype units, int strings);
    // The room last taken was used up to `end`: the rest goes to the next record.
    void usedUpTo(const char16_t *end);

    static constexpr qsizetype kFirstBlockUnits = qsizetype(1) << 14;
    static constexpr qsizetype kLargestBlockUnits = qsizetype(1) << 21; // 4 MiB

private:
    void release();

    QTypedArrayData<char16_t> *m_header = nullptr;
    char16_t *m_next = nullptr;
    char16_t *m_lastRoom = nullptr; // where the room last taken from the current block starts
    qsizetype m_left = 0;
    qsizetype m_nextUnits = kFirstBlockUnits;
};

} // namespace lidora
