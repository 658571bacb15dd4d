// Long list answers read in runs of rows: where the split cuts (never inside a string or a nested
// value), and that reading in runs gives exactly what reading the whole answer gives, records or
// error, and falls back to the whole reading whenever anything does not fit.

#include "core/network/errors.h"
#include "core/network/record_reader.h"
#include "core/network/row_runs.h"
#include "test_main.h"

#include <QTest>

#include <typeinfo>
#include <variant>

using namespace lidora;

namespace row_runs_test {

// The split as comparable text: each run as "firstRow+rows:text", or "none".
QStringList described(const std::optional<std::vector<records::RowRun>> &runs)
{
    if (!runs)
        return {QStringLiteral("none")};
    QStringList out;
    for (const records::RowRun &run : *runs)
        out << QStringLiteral("%1+%2:%3").arg(run.firstRow).arg(run.rows).arg(QString::fromUtf8(run.text.data(), qsizetype(run.text.size())));
    return out;
}

// What a reading gave: the rows in their compact JSON form, or the error's type and message.
using Outcome = std::variant<QStringList, QString>;

QString rowText(records::Value row)
{
    // A row that is the string "bad" is refused, as a reader refuses a row of the wrong kind.
    if (row.type() == records::Kind::STRING && records::stringView(row) == "bad")
        throw ApiError(QStringLiteral("Satır okunamadı."));
    return records::textForm(row);
}

QStringList wholeRows(const std::optional<records::Value> &value)
{
    if (!value || value->type() != records::Kind::ARRAY)
        throw ApiError(QStringLiteral("Liste değil."));
    QStringList rows;
    for (const records::Value row : records::arrayOf(*value))
        rows << rowText(row);
    return rows;
}

template <typename Read>
Outcome outcomeOf(Read read)
{
    try {
        return read();
    } catch (const std::exception &error) {
        const auto *withMessage = dynamic_cast<const LidoraError *>(&error);
        return QString::fromUtf8(typeid(error).name()) + QLatin1Char(':')
               + (withMessage ? withMessage->message() : QString::fromUtf8(error.what()));
    }
}

// Whether an error came from the readers (the answer parsed), not from the parser.
bool readerRan(const QString &error)
{
    return !error.contains(QLatin1String("FormatException"));
}

QByteArray nested(int levels)
{
    return QByteArray(levels, '[') + QByteArray(levels, ']');
}

} // namespace row_runs_test

using namespace row_runs_test;

class TestRowRuns : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splitRows_data();
    void splitRows();
    void runsReadLikeTheWholeAnswer_data();
    void runsReadLikeTheWholeAnswer();
};

void TestRowRuns::splitRows_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("runBytes");
    QTest::addColumn<QStringList>("runs");

    QTest::newRow("one run") << QByteArray(R"({"data":[1,2,3]})") << 100 << QStringList{"0+3:1,2,3"};
    QTest::newRow("a run per row") << QByteArray(R"({"data":[1,22,3]})") << 1 << QStringList{"0+1:1", "1+1:22", "2+1:3"};
    QTest::newRow("cut at the first comma a run's size reaches")
        << QByteArray(R"({"data":[1,2,333,4,5]})") << 3 << QStringList{"0+2:1,2", "2+1:333", "3+2:4,5"};
    QTest::newRow("commas inside rows do not cut")
        << QByteArray(R"({"data":[{"a":1,"b":[1,2]},{"c":{"d":3,"e":4}}]})") << 1
        << QStringList{R"(0+1:{"a":1,"b":[1,2]})", R"(1+1:{"c":{"d":3,"e":4}})"};
    QTest::newRow("brackets and commas inside strings")
        << QByteArray(R"({"data":["},{",",]","[{"]})") << 1 << QStringList{R"(0+1:"},{")", R"(1+1:",]")", R"(2+1:"[{")"};
    QTest::newRow("escaped quotes and backslashes")
        << QByteArray(R"({"data":["a\",b","c\\",{"d":"\\\"},"}]})") << 1
        << QStringList{R"(0+1:"a\",b")", R"(1+1:"c\\")", R"(2+1:{"d":"\\\"},"})"};
    QTest::newRow("no rows") << QByteArray(R"({"data":[]})") << 1 << QStringList{};
    QTest::newRow("another member first") << QByteArray(R"({"meta":1,"data":[1]})") << 1 << QStringList{"none"};
    QTest::newRow("space in the envelope") << QByteArray(R"({"data": [1]})") << 1 << QStringList{"none"};
    QTest::newRow("a paged answer") << QByteArray(R"({"data":{"data":[1]}})") << 1 << QStringList{"none"};
    QTest::newRow("a bare array") << QByteArray("[1,2]") << 1 << QStringList{"none"};
    QTest::newRow("a string that does not close") << QByteArray(R"({"data":["a]})") << 1 << QStringList{"none"};
    QTest::newRow("a string that ends in an escape") << QByteArray(R"({"data":["a\]})") << 1 << QStringList{"none"};
    QTest::newRow("a bracket that closes too much") << QByteArray(R"({"data":[1],"data":[2]})") << 1 << QStringList{"none"};
    QTest::newRow("a bracket left open") << QByteArray(R"({"data":[[1,2]})") << 1 << QStringList{"none"};
}

void TestRowRuns::splitRows()
{
    QFETCH(QByteArray, json);
    QFETCH(int, runBytes);
    QFETCH(QStringList, runs);
    QCOMPARE(described(records::splitRows(std::string_view(json.constData(), std::size_t(json.size())), std::size_t(runBytes))),
             runs);
}

void TestRowRuns::runsReadLikeTheWholeAnswer_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("readInRuns");

    QByteArray many = R"({"data":[)";
    for (int i = 0; i < 50; ++i)
        many += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) + R"(,"n":"a},{\"b\\",)" + R"("s":[{"x":1},{"y":[2,3]}]})";
    many += "]}";
    QTest::newRow("rows with nested values and tricky strings") << many << true;
    QTest::newRow("no rows") << QByteArray(R"({"data":[]})") << false;
    QTest::newRow("numbers, literals and texts")
        << QByteArray(R"({"data":[1,-2.5e3,true,null,"Çağrı",18446744073709551615,{"a":[]}]})") << true;
    QTest::newRow("rows nested as deep as an answer may")
        << QByteArray(R"({"data":[)" + nested(62) + "," + nested(3) + "]}") << true;
    // One level deeper than an answer allows: the parser refuses the whole answer, and the runs
    // must not accept it either.
    QTest::newRow("a row nested one level too deep")
        << QByteArray(R"({"data":[1,)" + nested(63) + "]}") << false;
    QTest::newRow("invalid JSON in a later run") << QByteArray(R"({"data":[1,2,3,tru]})") << false;
    QTest::newRow("invalid UTF-8 in a later run") << QByteArray("{\"data\":[1,2,\"\xff\"]}") << false;
    QTest::newRow("a row the reader refuses") << QByteArray(R"({"data":[1,"bad",3]})") << false;
    QTest::newRow("a repeated data member") << QByteArray(R"({"data":[1],"data":[2,3]})") << false;
    QTest::newRow("a paged answer") << QByteArray(R"({"data":{"data":[1,2]}})") << false;
    QTest::newRow("not a list") << QByteArray(R"({"data":{"a":1}})") << false;
}

void TestRowRuns::runsReadLikeTheWholeAnswer()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, readInRuns);
    const HttpResponse response{200, body, "application/json"};
    const QString fallback = QStringLiteral("Yedek.");

    const Outcome whole = outcomeOf([&] { return records::readAnswer(response, fallback, &wholeRows); });
    for (const std::size_t runBytes : {std::size_t(1), std::size_t(7), std::size_t(64)}) {
        int wholeReadings = 0;
        const Outcome runs = outcomeOf([&] {
            return records::readList<QString>(
                response, fallback, [] { return 0; }, [](int &, records::Value row) { return rowText(row); },
                [&wholeReadings](const std::optional<records::Value> &value) {
                    ++wholeReadings;
                    return wholeRows(value);
                },
                runBytes);
        });
        QCOMPARE(runs, whole);
        // Only a body of at least two runs is split; a split answer is never read whole as well.
        if (readInRuns && std::size_t(body.size()) >= 2 * runBytes)
            QCOMPARE(wholeReadings, 0);
        else if (std::holds_alternative<QStringList>(whole) || readerRan(std::get<QString>(whole)))
            QCOMPARE(wholeReadings, 1);
    }
}

LIDORA_TEST_MAIN(TestRowRuns)
#include "tst_row_runs.moc"
