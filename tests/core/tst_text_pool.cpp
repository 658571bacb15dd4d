// The text pool must hand back every text exactly as sent, share the texts of a field that repeats
// (through the growth of its table), and stop keeping the texts of a field that does not.

#include "core/utils/text_pool.h"
#include "test_main.h"

#include <QTest>

#include <string>
#include <vector>

using namespace lidora;

namespace {

// `count` texts: value i % `distinct`, so each value comes back every `distinct` texts.
std::vector<std::string> cycle(int count, int distinct, const std::string &stem)
{
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        texts.push_back(stem + std::to_string(i % distinct));
    return texts;
}

} // namespace

class TestTextPool : public QObject
{
    Q_OBJECT

private slots:
    void givesEveryTextAsSent_data();
    void givesEveryTextAsSent();
    void sharesAFieldThatRepeats();
    void stopsKeepingAFieldThatDoesNotRepeat();
};

void TestTextPool::givesEveryTextAsSent_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("one value") << QStringList{"Kargo", "Kargo", "Kargo"};
    QTest::newRow("empty and Turkish letters") << QStringList{"", "İşçi Çağrı", "", "İşçi Çağrı", "ışık", "Işık"};
    QTest::newRow("neighbours that differ") << QStringList{"AD", "KG", "AD", "KG", "AD"};
    QStringList many;
    for (const std::string &text : cycle(20000, 5000, "Fason Atölye "))
        many << QString::fromStdString(text);
    QTest::newRow("thousands of values, the table grows") << many;
    QStringList unique;
    for (int i = 0; i < 3 * int(TextPool::kTrialLookups); ++i)
        unique << QStringLiteral("IE-%1").arg(i);
    QTest::newRow("values that never repeat") << unique;
}

void TestTextPool::givesEveryTextAsSent()
{
    QFETCH(QStringList, texts);
    std::vector<QByteArray> utf8;
    for (const QString &text : texts)
        utf8.push_back(text.toUtf8());
    TextPool pool;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const QString got = pool.text(std::string_view(utf8[i].constData(), std::size_t(utf8[i].size())));
        if (got != texts[qsizetype(i)])
            QFAIL(qPrintable(QStringLiteral("text %1: \"%2\" instead of \"%3\"").arg(i).arg(got, texts[qsizetype(i)])));
    }
}

void TestTextPool::sharesAFieldThatRepeats()
{
    // 5000 values, each new in the first 5000 lookups: the trial must still see that they repeat.
    const std::vector<std::string> texts = cycle(4 * 5000, 5000, "Alüminyum profil ");
    TextPool pool;
    std::vector<QString> first;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const QString got = pool.text(texts[i]);
        if (i < 5000) {
            first.push_back(got);
            continue;
        }
        QCOMPARE(got, first[i % 5000]);
        QCOMPARE(got.constData(), first[i % 5000].constData()); // the same shared text, not a copy
    }
}

void TestTextPool::stopsKeepingAFieldThatDoesNotRepeat()
{
    const std::vector<std::string> texts = cycle(int(TextPool::kTrialLookups) + 10, int(TextPool::kTrialLookups) + 10, "IE-");
    TextPool pool;
    const QString early = pool.text(texts[1]);
    for (const std::string &text : texts)
        pool.text(text);
    // Past the trial the pool no longer keeps texts: the early one comes back as an equal copy.
    const QString again = pool.text(texts[1]);
    QCOMPARE(again, early);
    QVERIFY(again.constData() != early.constData());
}

LIDORA_TEST_APPLESS_MAIN(TestTextPool)
#include "tst_text_pool.moc"
