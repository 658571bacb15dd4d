// Turkish upper and lower case come from the program's own rule, so they are the same with and
// without ICU (the Windows build's Qt has none): i/İ and ı/I pair up, other letters keep the
// language-neutral rules.

#include "core/utils/turkish_case.h"
#include "test_main.h"

#include <QTest>

using namespace lidora;

class TestTurkishCase : public QObject
{
    Q_OBJECT

private slots:
    void cases_data();
    void cases();
};

void TestTurkishCase::cases_data()
{
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::newRow("dotted i") << QStringLiteral("istanbul") << QStringLiteral("İSTANBUL");
    QTest::newRow("dotless i") << QStringLiteral("ılgaz") << QStringLiteral("ILGAZ");
    QTest::newRow("both i") << QStringLiteral("ışık ipek") << QStringLiteral("IŞIK İPEK");
    QTest::newRow("other Turkish letters") << QStringLiteral("çğöşü") << QStringLiteral("ÇĞÖŞÜ");
    QTest::newRow("digits and signs") << QStringLiteral("no: 12/b") << QStringLiteral("NO: 12/B");
    QTest::newRow("outside the first plane") << QStringLiteral("𐐨i") << QStringLiteral("𐐀İ");
    QTest::newRow("empty") << QString() << QString();
}

void TestTurkishCase::cases()
{
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QCOMPARE(turkishUpper(lower), upper);
    QCOMPARE(turkishLower(upper), lower);
    // Either way round is stable: casing a text already in that case changes nothing.
    QCOMPARE(turkishUpper(upper), upper);
    QCOMPARE(turkishLower(lower), lower);
}

LIDORA_TEST_APPLESS_MAIN(TestTurkishCase)
#include "tst_turkish_case.moc"
