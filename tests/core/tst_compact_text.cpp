// A compact text must give back exactly the text it was made from (null and empty told apart), share
// its characters with the QStrings made from it, and free them only when the last user goes: a
// string that outlives the record, or is changed after it, must keep working.

#include "core/utils/compact_text.h"
#include "test_main.h"

#include <QTest>

#include <string>

using namespace lidora;

class TestCompactText : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheText_data();
    void keepsTheText();
    void readsUtf8_data();
    void readsUtf8();
    void stringsShareTheCharactersAndOutliveTheText();
    void copiesShareAndAssignmentReplaces();
    void comparesWithOtherTexts();
};

void TestCompactText::keepsTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("null") << QString();
    QTest::newRow("empty") << QString(QLatin1String(""));
    QTest::newRow("one letter") << QStringLiteral("a");
    QTest::newRow("Turkish") << QStringLiteral("İşçi Çağrı Öztürk ığüş");
    QTest::newRow("outside the first plane") << QStringLiteral("Kutu \U0001F4E6 geldi");
    QTest::newRow("a zero inside") << QStringView(u"a\0b", 3).toString();
    QTest::newRow("long") << QString(10000, QLatin1Char('x'));
}

void TestCompactText::keepsTheText()
{
    QFETCH(QString, text);
    const CompactText compact(text);
    QCOMPARE(compact.isNull(), text.isNull());
    QCOMPARE(compact.isEmpty(), text.isEmpty());
    QCOMPARE(compact.size(), text.size());
    QCOMPARE(compact.view(), QStringView(text));
    const QString back = compact;
    QCOMPARE(back, text);
    QCOMPARE(back.isNull(), text.isNull());
    if (!back.isNull())
        QCOMPARE(back.utf16()[back.size()], u'\0'); // QString's promise: a terminating zero
}

void TestCompactText::readsUtf8_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("ASCII") << QByteArray("CR-0001 Kargo");
    QTest::newRow("two-byte letters") << QString(QStringLiteral("Çelik Döküm İşleri ğüşıöç")).toUtf8();
    QTest::newRow("three and four bytes") << QString(QStringLiteral("€ ve \U0001F4E6")).toUtf8();
    QTest::newRow("not UTF-8") << QByteArray("a\xff" "b\xc3");
}

void TestCompactText::readsUtf8()
{
    QFETCH(QByteArray, utf8);
    const CompactText compact = CompactText::fromUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    const QString expected = QString::fromUtf8(utf8);
    QCOMPARE(compact.toString(), expected);
    QCOMPARE(compact.size(), expected.size());
    QVERIFY(!compact.isNull());
}

void TestCompactText::stringsShareTheCharactersAndOutliveTheText()
{
    QString kept;
    QString changed;
    {
        const CompactText compact(QStringLiteral("Fason Atölye 12"));
        kept = compact;
        changed = compact.toString();
        QCOMPARE(kept.constData(), reinterpret_cast<const QChar *>(compact.view().data())); // shared, not copied
        changed[0] = QLatin1Char('f'); // a change while the text lives copies first
        QCOMPARE(compact.view(), QStringView(u"Fason Atölye 12"));
    }
    QCOMPARE(kept, QStringLiteral("Fason Atölye 12"));
    // The last user of the characters may now change them in place, and grow past them.
    kept[0] = QLatin1Char('X');
    kept.prepend(QStringLiteral(">> "));
    kept.append(QString(5000, QLatin1Char('!')));
    QCOMPARE(kept, QStringLiteral(">> Xason Atölye 12") + QString(5000, QLatin1Char('!')));
    QCOMPARE(changed, QStringLiteral("fason Atölye 12"));
}

void TestCompactText::copiesShareAndAssignmentReplaces()
{
    CompactText first(QStringLiteral("received"));
    CompactText copy = first;
    QCOMPARE(copy.view().data(), first.view().data());
    first = QStringLiteral("sent");
    QCOMPARE(copy, QStringLiteral("received"));
    QCOMPARE(first, QStringLiteral("sent"));
    CompactText moved = std::move(copy);
    QCOMPARE(moved, QStringLiteral("received"));
    moved = moved; // assigning itself keeps the text
    QCOMPARE(moved, QStringLiteral("received"));
    moved.clear();
    QVERIFY(moved.isNull());
    CompactText emptyCopy = CompactText(QLatin1String(""));
    CompactText again = emptyCopy;
    QVERIFY(!again.isNull());
    QVERIFY(again.isEmpty());
}

void TestCompactText::comparesWithOtherTexts()
{
    const CompactText status(QStringLiteral("received"));
    QVERIFY(status == QLatin1String("received"));
    QVERIFY(status != QLatin1String("sent"));
    QVERIFY(QStringLiteral("received") == status);
    QVERIFY(status == QStringView(u"received"));
    QVERIFY(status == CompactText::fromUtf8("received"));
    QVERIFY(CompactText() == CompactText(QLatin1String(""))); // as QString: null equals empty
}

LIDORA_TEST_APPLESS_MAIN(TestCompactText)
#include "tst_compact_text.moc"
