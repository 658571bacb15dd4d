// The search index's own lower-casing must give exactly QString::toLower(), and its scan the records
// whose key holds the typed text.

#include "core/utils/search_text_index.h"
#include "test_main.h"

#include <QTest>

using namespace lidora;

// QTest runs each private slot as a test, and feeds each row from lowersTexts_data into
// lowersTexts.
class TestSearchTextIndex : public QObject
{
    Q_OBJECT

private slots:
    void lowersEveryCharacterOfTheFirstPlaneAsQStringDoes();
    void lowersTexts_data();
    void lowersTexts();
    void findsRecordsInOrder();
};

void TestSearchTextIndex::lowersEveryCharacterOfTheFirstPlaneAsQStringDoes()
{
    int differences = 0;
    // This covers every first-plane code point except U+0000. Surrogate halves are skipped because
    // alone they are not characters; the "lone surrogate" row checks them instead.
    for (char32_t code = 1; code <= 0xFFFF; ++code) {
        const auto c = static_cast<char16_t>(code);
        if (QChar::isSurrogate(c))
            continue;
        const QString text = QStringLiteral("a") + QChar(c) + QStringLiteral("B");
        // The buffer starts with "x", and the expected bytes carry the same prefix, so
        // appendLowered must append rather than overwrite.
        QByteArray lowered("x");
        SearchTextIndex::appendLowered(lowered, text);
        if (lowered != "x" + text.toLower().toUtf8()) {
            // Every difference is counted, but only the first five are logged.
            if (++differences <= 5)
                qWarning("U+%04X lowered differently", unsigned(code));
        }
    }
    QCOMPARE(differences, 0);
}

void TestSearchTextIndex::lowersTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << QStringLiteral("IE-0042 Kasnak");
    QTest::newRow("turkish capitals") << QStringLiteral("İSTANBUL IŞIK ÇELİK ÖZ ŞAHİN ĞÜ");
    QTest::newRow("turkish small") << QStringLiteral("ışık çelik öz şahin ğü");
    QTest::newRow("beyond the first plane") << QStringLiteral("Not 𐐀𐐁 SON"); // Deseret capitals lower-case too
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("AB");
    // These signs lower-case to 'k' and 'å', so the lowered form has a different UTF-8 length.
    QTest::newRow("kelvin and angstrom signs") << QStringLiteral("\u212A\u212B");
}

void TestSearchTextIndex::lowersTexts()
{
    QFETCH(QString, text);
    QByteArray lowered;
    SearchTextIndex::appendLowered(lowered, text);
    // The comparison is byte for byte against the UTF-8 form of Qt's lower-casing.
    QCOMPARE(lowered, text.toLower().toUtf8());
}

void TestSearchTextIndex::findsRecordsInOrder()
{
    SearchTextIndex index;
    index.appendFields({u"IE-1", u"Çelik Döküm"}, ' ');
    index.appendFields({u"IE-2", u"Işık"}, ' ');
    index.appendFields({u"IE-3", u"İSKELE"}, ' ');
    index.appendFields({u"IE-4", u"çelik çelik"}, ' ');
    // The typed text is lowered the same way as the records, and the callback gets each matching
    // record's slot in the order the records were appended.
    const auto matches = [&](const QString &typed) {
        QList<int> found;
        index.forEachMatch(typed.toLower().toUtf8(), [&](std::size_t slot) { found.append(int(slot)); });
        return found;
    };
    QCOMPARE(matches(QStringLiteral("çelik")), QList<int>({0, 3})); // one hit per record
    QCOMPARE(matches(QStringLiteral("ie-")), QList<int>({0, 1, 2, 3}));
    QCOMPARE(matches(QStringLiteral("Işık")), QList<int>({1})); // lowered alike on both sides
    QCOMPARE(matches(QStringLiteral("i̇skele")), QList<int>({2})); // İ lower-cases with a combining dot
    // "1 çelik" matches record 0 because its fields are joined with the ' ' passed to
    // appendFields, giving "ie-1 çelik döküm".
    QCOMPARE(matches(QStringLiteral("1 çelik")), QList<int>({0}));
    QCOMPARE(matches(QStringLiteral("döküm ie")), QList<int>()); // never across two records
    // An empty query matches no record.
    QCOMPARE(matches(QString()), QList<int>());
}

LIDORA_TEST_GUILESS_MAIN(TestSearchTextIndex)
#include "tst_search_text_index.moc"
