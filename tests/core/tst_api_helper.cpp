// Answer handling and error extraction: which answers become values, which become errors, and which
// text an error carries. The answer cases run twice: through ApiHelper::handleResponse (answers
// without records) and through records::Answer (the record readers' way in); both keep one contract.

#include "core/network/api_helper.h"
#include "core/network/errors.h"
#include "core/network/read_on_pool.h"
#include "core/network/record_reader.h"
#include "core/utils/json.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <cstdlib>
#include <cstring>

using namespace lidora;

namespace {
HttpResponse answer(int status, const QByteArray &body, const QByteArray &contentType = "application/json")
{
    return HttpResponse{status, body, contentType};
}

// A result that counts how often it is copied: a long list's search index copied on the window's
// thread took longer than a frame.
struct CopyCounted
{
    static inline std::atomic<int> copies = 0;
    int payload = 0;
    CopyCounted() = default;
    explicit CopyCounted(int value) : payload(value) {}
    CopyCounted(const CopyCounted &other) : payload(other.payload) { ++copies; }
    CopyCounted(CopyCounted &&) noexcept = default;
    CopyCounted &operator=(const CopyCounted &other)
    {
        payload = other.payload;
        ++copies;
        return *this;
    }
    CopyCounted &operator=(CopyCounted &&) noexcept = default;
};

bool readsRecordAnswers = false;

// The decoded body as compact JSON, nothing for an empty body; raises what the reading raises.
std::optional<QString> decoded(const HttpResponse &response, const QString &fallbackMessage)
{
    // On the handleResponse path an empty optional means no result; a value is turned into compact
    // JSON text so both paths can be held to the same expected strings.
    if (!readsRecordAnswers) {
        const std::optional<boost::json::value> value = ApiHelper::handleResponse(response, fallbackMessage);
        return value ? std::optional<QString>(QString::fromUtf8(json::serialize(*value))) : std::nullopt;
    }
    // On the record path the Answer is built from the same response and fallback, and a null
    // value() stands for no result. Minify writes the value without spaces, so for every success
    // row it gives the same text as the handleResponse path's serializer.
    const records::Answer answer(response, fallbackMessage);
    if (!answer.value())
        return std::nullopt;
    return QString::fromStdString(simdjson::minify(*answer.value()));
}
} // namespace

// Each slot runs once per global row set up in initTestCase_data, so every answer case is checked
// on both reading paths. Slots that only concern record answers skip the first row.
class TestApiHelper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data();
    void init();
    void handleResponse_success_data();
    void handleResponse_success();
    void handleResponse_failureRaisesApiError_data();
    void handleResponse_failureRaisesApiError();
    void handleResponse_invalidJsonIsFormatError_data();
    void handleResponse_invalidJsonIsFormatError();
    void bodyText_charsets_data();
    void bodyText_charsets();
    void cleaning_data();
    void cleaning();
    void displayTexts();
    void decodeOnPool_readsOffTheCallingThread();
    void onPool_handsTheResultBackWithoutCopyingIt();
    void decodeOnPool_raisesTheReadersErrorsUnchanged_data();
    void decodeOnPool_raisesTheReadersErrorsUnchanged();
    void numbersAreReadExactly_data();
    void numbersAreReadExactly();
    void bodiesWithRoomAreParsedWhereTheyLie_data();
    void bodiesWithRoomAreParsedWhereTheyLie();
};

// Two global rows: false routes decoded() through ApiHelper::handleResponse, true routes it
// through records::Answer.
void TestApiHelper::initTestCase_data()
{
    QTest::addColumn<bool>("recordAnswer");
    QTest::newRow("handleResponse") << false;
    QTest::newRow("record answer") << true;
}

// init runs before each test function for each global row. Copying the row into the file-scope
// flag lets decoded(), which is not a slot and cannot fetch test data, pick its path.
void TestApiHelper::init()
{
    QFETCH_GLOBAL(bool, recordAnswer);
    readsRecordAnswers = recordAnswer;
}

void TestApiHelper::handleResponse_success_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("hasResult");
    QTest::addColumn<QString>("resultJson");

    // Success rows: an empty or blank body gives no result. A top-level "data" key is unwrapped
    // even when null, and its siblings such as "x" are dropped. An object without "data" stays
    // whole. A byte-order mark and no-break spaces count as padding. Status 299 is still success,
    // while 199, 300 and 304 below are failures, so success is 200 through 299.
    QTest::newRow("204 empty") << 204 << QByteArray() << false << QString();
    QTest::newRow("200 white space only") << 200 << QByteArray(" \n\t ") << false << QString();
    QTest::newRow("data null unwraps to null") << 200 << QByteArray(R"({"data": null, "x": 1})") << true << "null";
    QTest::newRow("data object unwrapped") << 200 << QByteArray(R"({"data": {"id": 3}})") << true << R"({"id":3})";
    QTest::newRow("object without data kept whole") << 200 << QByteArray(R"({"id": 3, "b": 2})") << true << R"({"id":3,"b":2})";
    QTest::newRow("top-level array") << 200 << QByteArray("[1, 2]") << true << "[1,2]";
    QTest::newRow("bare number") << 201 << QByteArray("7") << true << "7";
    QTest::newRow("299 is success") << 299 << QByteArray("true") << true << "true";
    QTest::newRow("byte-order mark") << 200 << QByteArray("\xEF\xBB\xBF{\"a\":1}") << true << R"({"a":1})";
    QTest::newRow("no-break spaces only") << 200 << QByteArray("\xC2\xA0 \xC2\xA0") << false << QString();
    QTest::newRow("padded with no-break spaces") << 200 << QByteArray("\xC2\xA0[1]\xC2\xA0") << true << "[1]";
    QTest::newRow("padded body") << 200 << QByteArray("  {\"a\":\"ş\"}  ") << true << R"({"a":"ş"})";
}

void TestApiHelper::handleResponse_success()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, hasResult);
    QFETCH(QString, resultJson);
    // The fallback message only matters for failures; none of these rows reaches it.
    const std::optional<QString> result = decoded(answer(status, body), QStringLiteral("Yedek."));
    QCOMPARE(result.has_value(), hasResult);
    // The expected text is compared only when a result is expected, because rows without a result
    // carry an empty string.
    if (hasResult)
        QCOMPARE(*result, resultJson);
}

void TestApiHelper::numbersAreReadExactly_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::newRow("short") << QByteArray("250.5");
    QTest::newRow("sixteen digits") << QByteArray("958.9743205149675");
    QTest::newRow("seventeen digits") << QByteArray("68267.279247598339");
    QTest::newRow("a sum written in full") << QByteArray("0.30000000000000004");
    QTest::newRow("a difference written in full") << QByteArray("9.799999999999999");
    QTest::newRow("more digits than a double holds") << QByteArray("1077777777777.777777777777");
    QTest::newRow("exponent") << QByteArray("6.02214076e23");
    QTest::newRow("negative, small") << QByteArray("-1.2345678901234567e-300");
    QTest::newRow("zero with a large exponent") << QByteArray("0e400");
}

void TestApiHelper::numbersAreReadExactly()
{
    // The double nearest to the text, as a correctly rounding conversion gives it (the record reader's
    // parser; answers without records keep Boost.JSON's own conversion).
    if (!readsRecordAnswers)
        QSKIP("record answers only");
    QFETCH(QByteArray, number);
    // The number is wrapped as the single element of a "data" array, so unwrapping leaves an array
    // whose first element is the number under test.
    const records::Answer result(answer(200, "{\"data\":[" + number + "]}"), QStringLiteral("Yedek."));
    QVERIFY(result.value() && result.value()->type() == records::Kind::ARRAY);
    double read = 0;
    QCOMPARE(records::arrayOf(*result.value()).at(0).get_double().get(read), simdjson::SUCCESS);
    // strtod on the same text gives the reference double to match.
    const double nearest = std::strtod(number.constData(), nullptr);
    // Comparing bytes rather than with == also separates values that compare equal with different
    // bits, such as a sign on zero. The message prints 17 significant digits, which is enough to
    // tell any two doubles apart.
    QVERIFY2(std::memcmp(&read, &nearest, sizeof read) == 0,
             qPrintable(QStringLiteral("%1 read as %2, nearest %3").arg(QString::fromLatin1(number)).arg(read, 0, 'g', 17).arg(nearest, 0, 'g', 17)));
}

// A body whose buffer has room for the parser's reads past its end is parsed where it lies, whatever
// that room holds; any other body is parsed from a padded copy. Both read the same.
void TestApiHelper::bodiesWithRoomAreParsedWhereTheyLie_data()
{
    QTest::addColumn<QByteArray>("json");
    // Room is the spare capacity past the body's size that the test arranges before parsing. A
    // value of -1 wraps the text as a raw body, which gets no such room.
    QTest::addColumn<int>("room");        // bytes of room past the end of the body; -1: a raw body (none)
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<QString>("read");    // the value's text form, or the error's display text

    const QByteArray list = R"({"data":[{"ad":"Çelik \"A\"","n":1},{"ad":"x","n":2.5}]})";
    const QString listText = QStringLiteral(R"([{"ad":"Çelik \"A\"","n":1},{"ad":"x","n":2.5}])");
    const QByteArray json = "application/json";
    // The threshold shows in these rows: 64 or more bytes of room parse in place, and 63 forces a
    // padded copy.
    QTest::newRow("room of 64") << list << 64 << json << true << listText;
    QTest::newRow("room of a page") << list << 4096 << json << true << listText;
    QTest::newRow("room of 63: copied") << list << 63 << json << false << listText;
    QTest::newRow("raw body: copied") << list << -1 << json << false << listText;
    // Here the 80 trailing spaces are part of the body itself with no spare capacity, yet the row
    // expects parsing in place, so trailing white space counts toward the room.
    QTest::newRow("trailing white space gives the room") << list + QByteArray(80, ' ') << 0 << json << true << listText;
    // A Latin-1 body is converted before parsing, so even with 64 bytes of room the parser reads
    // the converted copy. The byte 0xC7 reads as "Ç" under that charset.
    QTest::newRow("Latin-1 body: its converted copy") << QByteArray("{\"data\":\"\xc7" "ay\"}") << 64
                                                     << QByteArray("application/json; charset=iso-8859-1") << false << "Çay";
    // Cut-off input parsed in place must still fail with a FormatException. The room after it
    // holds "[1," and quotes that could otherwise complete the JSON.
    QTest::newRow("cut-off JSON in place") << QByteArray(R"({"data":[{"ad":"x"},)") << 64 << json << true
                                           << "FormatException: ";
    QTest::newRow("a string left open in place") << QByteArray(R"({"data":"abc)") << 64 << json << true << "FormatException: ";
}

void TestApiHelper::bodiesWithRoomAreParsedWhereTheyLie()
{
    if (!readsRecordAnswers)
        QSKIP("record answers only");
    QFETCH(QByteArray, json);
    QFETCH(int, room);
    QFETCH(QByteArray, contentType);
    QFETCH(bool, inPlace);
    QFETCH(QString, read);
    QByteArray body;
    // fromRawData wraps the text's bytes without allocating a buffer of its own, so no room is
    // arranged past the body.
    if (room < 0) {
        body = QByteArray::fromRawData(json.constData(), json.size());
    } else {
        // The room holds what a parser must never take for JSON: quotes, brackets and digits.
        body.reserve(json.size() + room);
        body.append(json);
        body.append(QByteArray(room, '"').replace(0, qMin(room, 3), "[1,"));
        body.truncate(json.size());
        // This checks the premise of the row: after truncating, the spare capacity still covers
        // the requested room.
        QVERIFY(body.capacity() - body.size() >= room);
    }
    HttpResponse response;
    response.statusCode = 200;
    // QByteArray assignment shares the buffer rather than copying it, so the response's body keeps
    // the arranged room.
    response.body = body;
    response.contentType = contentType;
    try {
        const records::Answer answer(response, QStringLiteral("Yedek."));
        QCOMPARE(answer.parsedInPlace(), inPlace);
        QVERIFY(answer.value());
        QCOMPARE(records::textForm(*answer.value()), read);
    } catch (const LidoraError &error) {
        QVERIFY2(error.displayText().startsWith(read) && read.endsWith(QLatin1String(": ")), qPrintable(error.displayText()));
    }
}

void TestApiHelper::handleResponse_failureRaisesApiError_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("message");

    // Failure rows: when the body yields no usable text, the message is the fallback plus " (Kod:
    // status)". A string "message" is trimmed. An "errors" object wins over "message" and
    // contributes the first entry of each key in document order ("zeta" before "alpha"), joined by
    // newlines, so "ikinci" is dropped. An empty array is skipped, a plain string value is
    // trimmed, the first array element is kept untrimmed, and numbers become text. A non-object
    // "errors" falls back to "message", and a non-string message, a top-level array or undecodable
    // bytes fall back to the fallback. Status 300 is a failure but its message is still read.
    QTest::newRow("500 empty body") << 500 << QByteArray() << QByteArray("application/json") << "Cari silinemedi. (Kod: 500)";
    QTest::newRow("500 html page") << 500 << QByteArray("<html><body>Server Error</body></html>") << QByteArray("text/html")
                                   << "Cari silinemedi. (Kod: 500)";
    QTest::newRow("401 padded message") << 401 << QByteArray(R"({"message": "  Oturum geçersiz.  "})") << QByteArray("application/json")
                                        << "Oturum geçersiz.";
    QTest::newRow("422 errors win over message, key order")
        << 422 << QByteArray(R"({"message":"Genel hata","errors":{"zeta":["Z alanı hatalı."],"alpha":["A alanı hatalı.","ikinci"]}})")
        << QByteArray("application/json") << "Z alanı hatalı.\nA alanı hatalı.";
    QTest::newRow("422 empty array skipped, text kept trimmed")
        << 422 << QByteArray(R"({"errors":{"a":[],"b":"  B hatalı.  "}})") << QByteArray("application/json") << "B hatalı.";
    QTest::newRow("422 only empty arrays and blank message")
        << 422 << QByteArray(R"({"message":"   ","errors":{"a":[],"b":[]}})") << QByteArray("application/json")
        << "Cari silinemedi. (Kod: 422)";
    QTest::newRow("first array element not trimmed, numbers as text")
        << 422 << QByteArray(R"({"errors":{"a":[" boşluklu "],"b":[12],"c":[1.5]}})") << QByteArray("application/json")
        << " boşluklu \n12\n1.5";
    QTest::newRow("errors not an object falls back to message")
        << 422 << QByteArray(R"({"message":"Mesaj.","errors":["x"]})") << QByteArray("application/json") << "Mesaj.";
    QTest::newRow("message not a text") << 400 << QByteArray(R"({"message": 5})") << QByteArray("application/json")
                                        << "Cari silinemedi. (Kod: 400)";
    QTest::newRow("top-level array") << 400 << QByteArray(R"(["a"])") << QByteArray("application/json") << "Cari silinemedi. (Kod: 400)";
    QTest::newRow("undecodable bytes") << 500 << QByteArray("{\"message\":\"\xff\xfe\"}") << QByteArray("application/json; charset=utf-8")
                                       << "Cari silinemedi. (Kod: 500)";
    QTest::newRow("304 is a failure") << 304 << QByteArray() << QByteArray() << "Cari silinemedi. (Kod: 304)";
    QTest::newRow("199 is a failure") << 199 << QByteArray() << QByteArray() << "Cari silinemedi. (Kod: 199)";
    QTest::newRow("300 is a failure") << 300 << QByteArray(R"({"message":"Taşındı"})") << QByteArray("application/json") << "Taşındı";
}

void TestApiHelper::handleResponse_failureRaisesApiError()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, message);
    const HttpResponse response = answer(status, body, contentType);
    // extractError is checked on its own first. Then the same response must raise an ApiError
    // through the active reading path, carrying the same message.
    QCOMPARE(ApiHelper::extractError(response, QStringLiteral("Cari silinemedi.")), message);
    try {
        decoded(response, QStringLiteral("Cari silinemedi."));
        // This line is reached only if decoded returns instead of throwing.
        QFAIL("expected ApiError");
    } catch (const ApiError &e) {
        QCOMPARE(e.message(), message);
        // The display text of an ApiError is its message with "Exception: " in front.
        QCOMPARE(e.displayText(), QStringLiteral("Exception: ") + message);
    }
}

void TestApiHelper::handleResponse_invalidJsonIsFormatError_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    // Unparseable bodies on a success status must raise FormatException, not ApiError. The rows
    // cover HTML, truncated JSON, a 0xC3 lead byte followed by a non-continuation byte, and a
    // UTF-8 byte sequence under a declared US-ASCII charset.
    QTest::newRow("html on 200") << QByteArray("<html></html>") << QByteArray("text/html");
    QTest::newRow("truncated json") << QByteArray("{\"a\": ") << QByteArray("application/json");
    QTest::newRow("invalid utf-8") << QByteArray("{\"a\": \"\xc3\x28\"}") << QByteArray("application/json");
    QTest::newRow("non-ascii in us-ascii") << QByteArray("{\"a\": \"\xc3\xa7\"}") << QByteArray("application/json; charset=US-ASCII");
}

void TestApiHelper::handleResponse_invalidJsonIsFormatError()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    try {
        decoded(answer(200, body, contentType), QStringLiteral("Yedek."));
        QFAIL("expected FormatException");
    } catch (const FormatException &e) {
        QVERIFY(e.displayText().startsWith(QStringLiteral("FormatException: ")));
    }
}

void TestApiHelper::bodyText_charsets_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    const QByteArray utf8 = QStringLiteral("Çağrı").toUtf8();
    // Charset rules: JSON without a charset is read as UTF-8. The charset parameter matches in any
    // case and with quotes. Text without a charset, no content type at all, and an unknown charset
    // all read as Latin-1, so each byte becomes the code point of the same value; 0xFD becomes
    // U+00FD, and UTF-8 bytes turn into two characters each.
    QTest::newRow("json without charset is utf-8") << QByteArray("application/json") << utf8 << QStringLiteral("Çağrı");
    QTest::newRow("declared utf-8, any case and quotes") << QByteArray("text/plain; Charset=\"UTF-8\"") << utf8 << QStringLiteral("Çağrı");
    QTest::newRow("text without charset is latin-1") << QByteArray("text/plain") << QByteArray("\xe7") << QStringLiteral("ç");
    QTest::newRow("no content type is latin-1") << QByteArray() << utf8 << QString::fromLatin1(utf8);
    QTest::newRow("iso-8859-1") << QByteArray("application/json; charset=iso-8859-1") << QByteArray("\xfc") << QStringLiteral("ü");
    QTest::newRow("unknown charset reads as latin-1") << QByteArray("application/json; charset=windows-1254") << QByteArray("\xfd")
                                                      << QString(QChar(0xFD));
    QTest::newRow("us-ascii") << QByteArray("application/json; charset=us-ascii") << QByteArray("abc") << QStringLiteral("abc");
}

void TestApiHelper::bodyText_charsets()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QCOMPARE(ApiHelper::bodyText(answer(200, body, contentType)), text);
}

void TestApiHelper::cleaning_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("cleaned");
    // cleanErrorText trims, then strips one leading "Exception:" with the spaces after it. Other
    // prefixes, a second "Exception:", and one that is not at the start are left as they are.
    QTest::newRow("prefix removed") << "Exception: Giriş yapılamadı." << "Giriş yapılamadı.";
    QTest::newRow("padded prefix") << "  Exception:   Token bilgisi alınamadı.  " << "Token bilgisi alınamadı.";
    QTest::newRow("only the first prefix") << "Exception: Exception: x" << "Exception: x";
    QTest::newRow("no prefix kept, trimmed") << "  NetworkError: Connection refused " << "NetworkError: Connection refused";
    QTest::newRow("prefix not at start kept") << "Hata Exception: x" << "Hata Exception: x";
}

void TestApiHelper::cleaning()
{
    QFETCH(QString, display);
    QFETCH(QString, cleaned);
    QCOMPARE(cleanErrorText(display), cleaned);
}

void TestApiHelper::displayTexts()
{
    // The display and classification helpers take an exception_ptr, so each error object is
    // wrapped into one before the check.
    auto capture = [](auto error) { return std::make_exception_ptr(error); };
    QCOMPARE(errorDisplayText(capture(ApiError(QStringLiteral("Giriş yapılamadı.")))), QStringLiteral("Exception: Giriş yapılamadı."));
    QCOMPARE(cleanedErrorText(capture(ApiError(QStringLiteral("Giriş yapılamadı.")))), QStringLiteral("Giriş yapılamadı."));
    // Cleaning strips only the "Exception: " that ApiError's display text carries; a NetworkError
    // keeps its own prefix.
    QCOMPARE(cleanedErrorText(capture(NetworkError(QStringLiteral("Connection refused")))), QStringLiteral("NetworkError: Connection refused"));
    QVERIFY(isTypeError(capture(TypeError(QStringLiteral("x")))));
    QVERIFY(!isTypeError(capture(ApiError(QStringLiteral("x")))));
}

void TestApiHelper::decodeOnPool_readsOffTheCallingThread()
{
    QThread *readerThread = nullptr;
    // The reader notes the thread it runs on. Dereferencing the optional relies on the non-empty
    // body giving a value, and the unwrapped "data" array has 3 elements.
    auto reader = [&readerThread](const std::optional<records::Value> &value) {
        readerThread = QThread::currentThread();
        return static_cast<int>(records::arrayOf(*value).size());
    };
    const int count = test::run(decodeOnPool(answer(200, R"({"data":[1,2,3]})"), QStringLiteral("x"), reader));
    QCOMPARE(count, 3);
    QVERIFY(readerThread != nullptr);
    // A thread other than the test's own shows that the reading was done off the calling thread.
    QVERIFY(readerThread != QThread::currentThread());
}

void TestApiHelper::onPool_handsTheResultBackWithoutCopyingIt()
{
    // The counter is static and kept across both global rows, so it is reset before each run.
    CopyCounted::copies = 0;
    // The value is built on the pool and must reach the caller by moves alone; any copy on the way
    // would raise the count above 0.
    const CopyCounted result = test::run(onPool([] { return CopyCounted(42); }));
    QCOMPARE(result.payload, 42);
    QCOMPARE(CopyCounted::copies.load(), 0);
}

void TestApiHelper::decodeOnPool_raisesTheReadersErrorsUnchanged_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("readerThrows");
    QTest::addColumn<QString>("displayText");

    // Error rows: a server message shows as "Exception: Olmadı". A 404 with no body uses the
    // fallback "Okunamadı." with its code. A body that is not JSON shows as a FormatException. A
    // TypeError raised by the reader must come through with its own type and text.
    QTest::newRow("server error") << 500 << QByteArray(R"({"message":"Olmadı"})") << false << QStringLiteral("Exception: Olmadı");
    QTest::newRow("no answer body") << 404 << QByteArray() << false << QStringLiteral("Exception: Okunamadı. (Kod: 404)");
    QTest::newRow("not JSON") << 200 << QByteArray("{nope") << false << QStringLiteral("FormatException: ");
    QTest::newRow("reader's type error") << 200 << QByteArray("[1]") << true << QStringLiteral("TypeError: kayıt bir nesne değil");
}

void TestApiHelper::decodeOnPool_raisesTheReadersErrorsUnchanged()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, readerThrows);
    QFETCH(QString, displayText);
    // The reader throws only on the flagged row. Otherwise it returns 0, so every other row's
    // error comes from reading the answer, not from the reader.
    auto reader = [readerThrows](const std::optional<records::Value> &) {
        if (readerThrows)
            throw TypeError(QStringLiteral("kayıt bir nesne değil"));
        return 0;
    };
    const std::exception_ptr error = test::runForError(decodeOnPool(answer(status, body), QStringLiteral("Okunamadı."), reader));
    QVERIFY(error);
    QVERIFY(errorDisplayText(error).startsWith(displayText));
    // isTypeError must hold exactly for the reader's own error, which shows that the answer's
    // errors are not rewrapped as TypeError and the reader's error keeps its type.
    QCOMPARE(isTypeError(error), readerThrows);
}

LIDORA_TEST_GUILESS_MAIN(TestApiHelper)
#include "tst_api_helper.moc"
