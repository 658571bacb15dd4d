// The texts of one record share one allocation: each string must hold exactly its text (with QString's
// terminating zero), and changing or dropping one must leave the others as they were. Through
// TextBlocks many records share a few large blocks, each held exactly by the strings in it.

#include "core/utils/record_texts.h"
#include "test_main.h"

#include <QHash>
#include <QTest>

#include <array>
#include <vector>

using namespace lidora;

class TestRecordTexts : public QObject
{
    Q_OBJECT

private slots:
    void givesEachTextItsPart_data();
    void givesEachTextItsPart();
    void stringsChangeAndGoOneByOne();
    void manyRecordsShareBlocks_data();
    void manyRecordsShareBlocks();
};

void TestRecordTexts::givesEachTextItsPart_data()
{
    QTest::addColumn<QList<QByteArray>>("texts");
    QTest::newRow("one") << QList<QByteArray>{"CR-0001"};
    QTest::newRow("an account") << QList<QByteArray>{"CR-0001", QString(QStringLiteral("Işık Tekstil San. ve Tic. Ltd. Şti.")).toUtf8(),
                                                     "Yetkili 1", "0532 1000001", "info1@firma.com.tr",
                                                     QString(QStringLiteral("Organize Sanayi Bölgesi 1. Cadde")).toUtf8()};
    QTest::newRow("empty ones among them") << QList<QByteArray>{"", "a", "", "b", ""};
    QTest::newRow("three and four bytes") << QList<QByteArray>{QString(QStringLiteral("€ \U0001F4E6")).toUtf8(), "x"};
    QTest::newRow("not UTF-8") << QList<QByteArray>{QByteArray("a\xff" "b"), QByteArray("\xc3")};
    QList<QByteArray> many;
    for (int i = 0; i < 3 * RecordTexts::kMostTexts + 1; ++i)
        many << "alan " + QByteArray::number(i);
    QTest::newRow("more than the queue holds") << many;
}

void TestRecordTexts::givesEachTextItsPart()
{
    QFETCH(QList<QByteArray>, texts);
    std::vector<QString> strings(static_cast<std::size_t>(texts.size()));
    RecordTexts record;
    for (qsizetype i = 0; i < texts.size(); ++i)
        record.add(strings[std::size_t(i)], std::string_view(texts[i].constData(), std::size_t(texts[i].size())));
    record.finish();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString &got = strings[std::size_t(i)];
        QCOMPARE(got, QString::fromUtf8(texts[i]));
        QVERIFY(!got.isNull());
        QCOMPARE(got.utf16()[got.size()], u'\0');
    }
}

void TestRecordTexts::stringsChangeAndGoOneByOne()
{
    std::vector<QString> strings(4);
    {
        RecordTexts record;
        record.add(strings[0], "Anadolu Makina");
        record.add(strings[1], "Konya");
        record.add(strings[2], "Selçuklu");
        record.add(strings[3], "Not");
        record.finish();
    }
    QCOMPARE(strings[1].constData() - strings[0].constData(), qsizetype(15)); // side by side in one block
    strings[0].append(QStringLiteral(" A.Ş.")); // shared: copies first
    strings[1][0] = QLatin1Char('k');
    QCOMPARE(strings[2], QStringLiteral("Selçuklu"));
    QCOMPARE(strings[3], QStringLiteral("Not"));
    strings[2] = QString();
    strings.erase(strings.begin() + 2);
    QCOMPARE(strings[0], QStringLiteral("Anadolu Makina A.Ş."));
    QCOMPARE(strings[1], QStringLiteral("konya"));
    // The last string of the block may grow in place or beyond it.
    QString last = strings[2];
    strings.clear();
    last.prepend(QStringLiteral(">> "));
    last.append(QString(4000, QLatin1Char('!')));
    QCOMPARE(last, QStringLiteral(">> Not") + QString(4000, QLatin1Char('!')));
}

void TestRecordTexts::manyRecordsShareBlocks_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("textLength");
    QTest::addColumn<int>("mostBlocks");
    QTest::newRow("a few short records") << 3 << 10 << 1;
    // 20,000 records of four texts of 40 characters: blocks doubling up to the largest size.
    QTest::newRow("enough for several blocks") << 20000 << 40 << 12;
    // Each record is longer than any block yet made: each has a block of its own.
    QTest::newRow("records longer than a block") << 3 << int(TextBlocks::kFirstBlockUnits) << 3;
}

void TestRecordTexts::manyRecordsShareBlocks()
{
    QFETCH(int, records);
    QFETCH(int, textLength);
    QFETCH(int, mostBlocks);
    std::vector<std::array<QByteArray, 4>> utf8(static_cast<std::size_t>(records));
    std::vector<std::array<QString, 4>> strings(utf8.size());
    {
        TextBlocks blocks;
        for (std::size_t r = 0; r < utf8.size(); ++r) {
            RecordTexts record(&blocks);
            for (std::size_t t = 0; t < 4; ++t) {
                QByteArray &text = utf8[r][t];
                text = QStringLiteral("%1/%2 Işık").arg(r).arg(t).toUtf8();
                text += QByteArray(textLength - text.size(), 'x');
                record.add(strings[r][t], std::string_view(text.constData(), std::size_t(text.size())));
            }
            record.finish();
        }
    }
    // Every string is its text; the blocks are held exactly by the strings in them (the TextBlocks is
    // gone), so each is freed with its last string, and none too early.
    QHash<const QArrayData *, int> holders;
    for (std::size_t r = 0; r < utf8.size(); ++r) {
        for (std::size_t t = 0; t < 4; ++t) {
            const QString &got = strings[r][t];
            QCOMPARE(got, QString::fromUtf8(utf8[r][t]));
            QCOMPARE(got.utf16()[got.size()], u'\0');
            ++holders[strings[r][t].data_ptr().d_ptr()]; // the block, read without changing the string
        }
    }
    for (auto it = holders.cbegin(); it != holders.cend(); ++it)
        QCOMPARE(it.key()->ref_.loadRelaxed(), it.value());
    QVERIFY2(holders.size() <= mostBlocks, qPrintable(QString::number(holders.size())));
    if (records > 1 && textLength < 100) {
        // One record follows the other in its block.
        const QString &last = strings[0][3];
        QCOMPARE(strings[1][0].constData(), last.constData() + last.size() + 1);
    }
    // Changing one copies it; its neighbours stay as they were.
    strings[0][1][0] = QLatin1Char('#');
    QCOMPARE(strings[0][0], QString::fromUtf8(utf8[0][0]));
    QCOMPARE(strings[0][2], QString::fromUtf8(utf8[0][2]));
}

LIDORA_TEST_APPLESS_MAIN(TestRecordTexts)
#include "tst_record_texts.moc"
