// Entry arguments: UTF-16 (Windows) and byte (Linux) arguments become UTF-8 texts; the program
// itself is dropped and an argument that cannot be converted becomes an empty text in its place.

#include "platform/entry_arguments.h"
#include "test_main.h"

#include <QTest>

#include <string>
#include <vector>

using lidora::host::entryArgumentsFromBytes;
using lidora::host::entryArgumentsFromUtf16;
using lidora::host::isValidUtf8;
using lidora::host::utf16ToUtf8;

// Registering these types with Qt's meta-type system lets QTest keep them in data-table columns
// and return them through QFETCH. std::optional<std::string> lets a row expect a failed conversion
// as an empty optional, which is distinct from an empty text.
Q_DECLARE_METATYPE(std::u16string)
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::optional<std::string>)

class TestEntryArguments : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a UTF-16 input with its expected UTF-8 result. An empty optional means the
    // conversion must fail, and every row with an unpaired or misordered surrogate expects that.
    void convertsUtf16_data()
    {
        QTest::addColumn<std::u16string>("input");
        QTest::addColumn<std::optional<std::string>>("expected");

        // An empty input must give an engaged optional holding an empty text, not the failure
        // result.
        QTest::newRow("empty") << std::u16string() << std::optional<std::string>(std::string());
        QTest::newRow("ascii") << std::u16string(u"--verbose") << std::optional<std::string>("--verbose");
        QTest::newRow("turkish letters") << std::u16string(u"İş emri ğüşöç")
                                         << std::optional<std::string>("\xC4\xB0\xC5\x9F emri \xC4\x9F\xC3\xBC\xC5\x9F\xC3\xB6\xC3\xA7");
        QTest::newRow("three-byte sign") << std::u16string(u"€") << std::optional<std::string>("\xE2\x82\xAC");
        // A code point above U+FFFF arrives as two UTF-16 units and must come out as one four-byte
        // UTF-8 sequence. The expected text is split into two literals because a hex escape
        // followed directly by "b" would take the "b" as one more hex digit.
        QTest::newRow("surrogate pair") << std::u16string(u"a\U0001F600b")
                                        << std::optional<std::string>("a\xF0\x9F\x98\x80" "b");
        // A high surrogate with no low one after it fails, whether it is in the middle or at the
        // end. A low surrogate with no high one before it also fails.
        QTest::newRow("lone high surrogate") << std::u16string{u'a', char16_t(0xD83D), u'b'} << std::optional<std::string>();
        QTest::newRow("high surrogate at the end") << std::u16string{u'a', char16_t(0xD83D)} << std::optional<std::string>();
        QTest::newRow("lone low surrogate") << std::u16string{char16_t(0xDE00), u'x'} << std::optional<std::string>();
        QTest::newRow("pair in the wrong order") << std::u16string{char16_t(0xDE00), char16_t(0xD83D)}
                                                 << std::optional<std::string>();
    }

    // On success the result is also passed to isValidUtf8, so each converted text is checked by
    // the validator as well.
    void convertsUtf16()
    {
        QFETCH(std::u16string, input);
        QFETCH(std::optional<std::string>, expected);
        QCOMPARE(utf16ToUtf8(input), expected);
        if (expected)
            QVERIFY(isValidUtf8(*expected));
    }

    // The first element is skipped because it is the program path. The element with the lone low
    // surrogate 0xDC00 becomes an empty text rather than being dropped, so the arguments after it
    // keep their positions.
    void utf16CommandLineDropsProgramAndBlanksBadArguments()
    {
        const std::vector<std::u16string> commandLine{
            u"C:\\Program Files\\Lidora\\Lidora.exe", u"--mode=demo", std::u16string{u'x', char16_t(0xDC00)}, u"Çağrı"};
        const std::vector<std::string> expected{"--mode=demo", "", "\xC3\x87" "a\xC4\x9Fr\xC4\xB1"};
        QCOMPARE(entryArgumentsFromUtf16(commandLine), expected);
        // A command line that holds only the program, or nothing at all, gives no arguments.
        QVERIFY(entryArgumentsFromUtf16({u"Lidora.exe"}).empty());
        QVERIFY(entryArgumentsFromUtf16({}).empty());
    }

    // The rows cover well-formed sequences of one to four bytes. They also cover the malformed
    // kinds a validator must reject: a lone Latin-1 byte, a cut-off sequence, a continuation byte
    // with no lead, an overlong form, an encoded surrogate and a value above U+10FFFF.
    void validatesUtf8_data()
    {
        QTest::addColumn<std::string>("input");
        QTest::addColumn<bool>("valid");

        QTest::newRow("ascii") << std::string("abc") << true;
        QTest::newRow("turkish") << std::string("\xC5\x9F" "e") << true;
        QTest::newRow("four bytes") << std::string("\xF0\x9F\x98\x80") << true;
        QTest::newRow("latin-1 byte") << std::string("caf\xE9") << false;
        QTest::newRow("truncated sequence") << std::string("\xE2\x82") << false;
        QTest::newRow("stray continuation") << std::string("\x80" "a") << false;
        QTest::newRow("overlong slash") << std::string("\xC0\xAF") << false;
        QTest::newRow("encoded surrogate") << std::string("\xED\xA0\x80") << false;
        QTest::newRow("above U+10FFFF") << std::string("\xF4\x90\x80\x80") << false;
    }

    void validatesUtf8()
    {
        QFETCH(std::string, input);
        QFETCH(bool, valid);
        QCOMPARE(isValidUtf8(input), valid);
    }

    void byteArgumentsDropProgramAndBlankBadArguments()
    {
        // argv ends with nullptr as a real one does. With a count of 1 the result must be empty
        // even though the array holds more entries.
        const char *argv[] = {"/usr/bin/Lidora", "--mode=demo", "caf\xE9", "\xC3\x87" "ay", nullptr};
        const std::vector<std::string> expected{"--mode=demo", "", "\xC3\x87" "ay"};
        QCOMPARE(entryArgumentsFromBytes(4, argv), expected);
        QVERIFY(entryArgumentsFromBytes(1, argv).empty());
    }
};

LIDORA_TEST_APPLESS_MAIN(TestEntryArguments)
#include "test_entry_arguments.moc"
