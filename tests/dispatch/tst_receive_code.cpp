// The text of a dispatch note's QR code: read strictly (anything that is not exactly the receive form
// is another code), written and read back, and carried to the detail screen in its location.
#include "app/router/app_router.h"
#include "core/router/route.h"
#include "features/malzeme/domain/receive_code.h"
#include "features/malzeme/presentation/widgets/scan_to_receive.h"
#include "test_main.h"

#include <QTest>

using namespace lidora;

// Three data-driven cases: strict parsing, round trip of the written text, and the step query
// carried by the detail route. None of them needs a window.
class TestReceiveCode : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void writtenTextReadsBack_data();
    void writtenTextReadsBack();
    void detailLocationCarriesTheStep_data();
    void detailLocationCarriesTheStep();
};

// Valid rows carry the expected ids. Invalid rows carry 0 only to fill the columns, because
// parse() reads the ids only when the row is valid.
void TestReceiveCode::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("order");
    QTest::addColumn<qint64>("step");

    QTest::newRow("plain") << "lidora:receive?order=42&step=3" << true << qint64(42) << qint64(3);
    // Item order in the query does not matter, but both keys must be present exactly once.
    QTest::newRow("items swapped") << "lidora:receive?step=3&order=42" << true << qint64(42) << qint64(3);
    // The largest qint64 is accepted while the "beyond 64 bits" row, one more, is refused.
    // Overflow must be detected, not wrapped.
    QTest::newRow("largest 64-bit id") << "lidora:receive?order=9223372036854775807&step=1" << true
                                       << qint64(9223372036854775807LL) << qint64(1);
    QTest::newRow("id beyond 32 bits") << "lidora:receive?order=4294967301&step=12" << true << qint64(4294967301LL) << qint64(12);

    const qint64 none = 0;
    QTest::newRow("empty") << "" << false << none << none;
    QTest::newRow("a stock barcode") << "8690504012345" << false << none << none;
    QTest::newRow("web address") << "https://lidora.example/receive?order=42&step=3" << false << none << none;
    // The scheme, path and keys are matched case-sensitively and exactly. Prefixes like "lidorax"
    // or an authority form with "//" are refused.
    QTest::newRow("scheme in capitals") << "LIDORA:receive?order=42&step=3" << false << none << none;
    QTest::newRow("other scheme") << "lidorax:receive?order=42&step=3" << false << none << none;
    QTest::newRow("other path") << "lidora:send?order=42&step=3" << false << none << none;
    QTest::newRow("path with slashes") << "lidora://receive?order=42&step=3" << false << none << none;
    QTest::newRow("no query") << "lidora:receive" << false << none << none;
    QTest::newRow("empty query") << "lidora:receive?" << false << none << none;
    QTest::newRow("order only") << "lidora:receive?order=42" << false << none << none;
    QTest::newRow("step only") << "lidora:receive?step=3" << false << none << none;
    // The query must hold exactly two items. An extra item, an empty trailing item, a repeated key
    // or an unknown key each refuses the whole code.
    QTest::newRow("third item") << "lidora:receive?order=42&step=3&x=1" << false << none << none;
    QTest::newRow("trailing ampersand") << "lidora:receive?order=42&step=3&" << false << none << none;
    QTest::newRow("order twice") << "lidora:receive?order=42&order=43" << false << none << none;
    QTest::newRow("unknown key") << "lidora:receive?order=42&adim=3" << false << none << none;
    QTest::newRow("key in capitals") << "lidora:receive?ORDER=42&step=3" << false << none << none;
    // Ids must be positive plain decimal digits. Zero, signs, leading zeros, fractions, exponents
    // and hex are refused, so "042" fails though it would convert to 42.
    QTest::newRow("zero order") << "lidora:receive?order=0&step=3" << false << none << none;
    QTest::newRow("zero step") << "lidora:receive?order=42&step=0" << false << none << none;
    QTest::newRow("negative") << "lidora:receive?order=-42&step=3" << false << none << none;
    QTest::newRow("plus sign") << "lidora:receive?order=+42&step=3" << false << none << none;
    QTest::newRow("leading zero") << "lidora:receive?order=042&step=3" << false << none << none;
    QTest::newRow("fraction") << "lidora:receive?order=42.0&step=3" << false << none << none;
    QTest::newRow("exponent") << "lidora:receive?order=4e2&step=3" << false << none << none;
    QTest::newRow("hexadecimal") << "lidora:receive?order=0x2A&step=3" << false << none << none;
    QTest::newRow("beyond 64 bits") << "lidora:receive?order=9223372036854775808&step=3" << false << none << none;
    QTest::newRow("twenty digits") << "lidora:receive?order=18446744073709551617&step=3" << false << none << none;
    QTest::newRow("empty value") << "lidora:receive?order=&step=3" << false << none << none;
    QTest::newRow("no equals") << "lidora:receive?order&step=3" << false << none << none;
    QTest::newRow("two equals") << "lidora:receive?order=4=2&step=3" << false << none << none;
    // Percent escapes are not decoded, and no whitespace is trimmed at either end or inside a
    // value.
    QTest::newRow("escaped digit") << "lidora:receive?order=%34%32&step=3" << false << none << none;
    QTest::newRow("space inside") << "lidora:receive?order= 42&step=3" << false << none << none;
    QTest::newRow("trailing newline") << "lidora:receive?order=42&step=3\n" << false << none << none;
    QTest::newRow("leading space") << " lidora:receive?order=42&step=3" << false << none << none;
    QTest::newRow("fragment") << "lidora:receive?order=42&step=3#x" << false << none << none;
    // Only ASCII digits count; digits from other scripts are refused.
    QTest::newRow("arabic-indic digits") << QStringLiteral("lidora:receive?order=٤٢&step=3") << false << none << none;
    QTest::newRow("semicolon separator") << "lidora:receive?order=42;step=3" << false << none << none;
}

void TestReceiveCode::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, order);
    QFETCH(qint64, step);
    // The has_value() result is compared first. The ids are dereferenced only for valid rows,
    // since the optional is empty otherwise.
    const std::optional<ReceiveCode> code = ReceiveCode::parse(text);
    QCOMPARE(code.has_value(), valid);
    if (valid) {
        QCOMPARE(code->orderId, order);
        QCOMPARE(code->stepNo, step);
    }
}

void TestReceiveCode::writtenTextReadsBack_data()
{
    QTest::addColumn<qint64>("order");
    QTest::addColumn<qint64>("step");
    QTest::newRow("small") << qint64(1) << qint64(1);
    QTest::newRow("typical") << qint64(1507) << qint64(4);
    // Both values lie beyond the 32-bit signed range, so the writer and the parser must carry full
    // qint64 values.
    QTest::newRow("64-bit") << qint64(9007199254740993LL) << qint64(2147483648LL);
}

void TestReceiveCode::writtenTextReadsBack()
{
    QFETCH(qint64, order);
    QFETCH(qint64, step);
    const QString text = ReceiveCode::text(order, step);
    // Pins the exact written form, order before step, as plain decimals produced by arg().
    QCOMPARE(text, QStringLiteral("lidora:receive?order=%1&step=%2").arg(order).arg(step));
    // The whole optional is compared, which relies on ReceiveCode equality covering both ids.
    QCOMPARE(ReceiveCode::parse(text), std::optional<ReceiveCode>(ReceiveCode{order, step}));
}

// One location is written by ScanToReceive::receiveLocation and the rest are hand-written. Each
// must still route to the detail of its id.
void TestReceiveCode::detailLocationCarriesTheStep_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<qint64>("step"); // 0: no receipt to open

    QTest::newRow("written by the scan") << ScanToReceive::receiveLocation(4294967301LL, 2) << qint64(4294967301LL) << qint64(2);
    // A teslim value that is missing, not a number, zero or negative leaves the route intact but
    // yields no step.
    QTest::newRow("no query") << "/malzeme/7" << qint64(7) << qint64(0);
    QTest::newRow("other query item") << "/malzeme/7?sekme=rota" << qint64(7) << qint64(0);
    QTest::newRow("not a number") << "/malzeme/7?teslim=iki" << qint64(7) << qint64(0);
    QTest::newRow("zero") << "/malzeme/7?teslim=0" << qint64(7) << qint64(0);
    QTest::newRow("negative") << "/malzeme/7?teslim=-2" << qint64(7) << qint64(0);
}

void TestReceiveCode::detailLocationCarriesTheStep()
{
    QFETCH(QString, location);
    QFETCH(qint64, id);
    QFETCH(qint64, step);
    // Matches against the app's own route table. The last chain entry is the innermost page the
    // location opens.
    const QList<RouteDefinition> routes = AppRouter::routes();
    const std::optional<RouteMatch> match = matchLocation(routes, location);
    QVERIFY(match);
    const int last = int(match->chain.size()) - 1;
    // The chain entry's location has no query, e.g. "/malzeme/7?sekme=rota" matches as
    // "/malzeme/7".
    QCOMPARE(match->chain.at(last).location, QStringLiteral("/malzeme/%1").arg(id));
    QCOMPARE(match->argsFor(last).id(), id);
    // value_or(0) turns "no step" into the 0 used by the data rows.
    QCOMPARE(ScanToReceive::receiveStepOf(location).value_or(0), step);
}

LIDORA_TEST_GUILESS_MAIN(TestReceiveCode)
#include "tst_receive_code.moc"
