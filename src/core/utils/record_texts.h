#pragma once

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
class RecordTexts
{
public:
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

    std::array<Pending, kMostTexts> m_pending{};
    int m_count = 0;
};

} // namespace lidora
