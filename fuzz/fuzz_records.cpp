// The record readers: any answer either gives records or raises one of the program's own errors, and
// the program's reader (simdjson, one pass per record, long lists in shares) gives the same records
// and the same errors as a plain reference reading of the same bytes (Boost.JSON's tree and the
// rules written out field by field, reference_readers.cpp). A difference aborts the run.
#include "core/network/api_helper.h"
#include "core/network/errors.h"
#include "core/network/record_reader.h"
#include "reference_readers.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string_view>
#include <variant>

using namespace lidora;

namespace {

const QString kFormat = QStringLiteral("Biçim farklı.");

[[noreturn]] void differ(const char *what)
{
    std::fprintf(stderr, "the program's reader and the reference reading differ: %s\n", what);
    std::abort();
}

// An error as the screens would tell it apart: its kind and, but for the parsers' own wording of
// invalid JSON, its text.
struct Failure
{
    QString kind;
    QString message;
    bool operator==(const Failure &) const = default;
};

template <typename Records>
using Outcome = std::variant<Records, Failure>;

template <typename Records>
Outcome<Records> outcomeOf(const std::function<Records()> &read)
{
    try {
        return read();
    } catch (const SessionEndedError &error) {
        return Failure{QStringLiteral("SessionEnded"), error.message()};
    } catch (const ApiError &error) {
        return Failure{QStringLiteral("ApiError"), error.message()};
    } catch (const TypeError &error) {
        return Failure{QStringLiteral("TypeError"), error.message()};
    } catch (const FormatException &error) {
        return Failure{QStringLiteral("FormatException"), error.message()};
    } catch (const LidoraError &) {
        differ("an error of another kind");
    }
}

// Where the two parsers may rightly disagree on valid JSON: Boost.JSON 1.81 rounds numbers of 16 or
// more significant digits only approximately, refuses exponents beyond its counter and reads integers
// beyond 64 bits as doubles; simdjson refuses numbers beyond a double's range and integers beyond 64
// bits. The depth limits count differently. No server writes such answers.
bool numbersOrDepthBeyondOneParser(QByteArrayView bytes, const Failure *program, const Failure *reference)
{
    int digits = 0;
    for (const char c : bytes) {
        if (c >= '0' && c <= '9') {
            if (++digits >= 16)
                return true;
        } else if (c != '.') {
            digits = 0;
        }
    }
    auto parserLimit = [](const Failure *failure, std::initializer_list<QString> messages) {
        if (!failure || failure->kind != QLatin1String("FormatException"))
            return false;
        for (const QString &message : messages) {
            if (failure->message == message)
                return true;
        }
        return false;
    };
    auto simdjsonText = [](simdjson::error_code code) { return QString::fromUtf8(simdjson::error_message(code)); };
    auto boostText = [](boost::json::error code) { return QString::fromStdString(boost::json::make_error_code(code).message()); };
    return parserLimit(program, {simdjsonText(simdjson::NUMBER_ERROR),
                                 simdjsonText(simdjson::DEPTH_ERROR), simdjsonText(simdjson::NUMBER_OUT_OF_RANGE)})
        || parserLimit(reference, {boostText(boost::json::error::exponent_overflow), boostText(boost::json::error::too_deep)});
}

// Whether any object of the document repeats a member name.
bool repeatsANameIn(simdjson::dom::element value)
{
    if (value.type() == simdjson::dom::element_type::ARRAY) {
        // A named copy: a range loop over the getter's temporary result would walk a destroyed object.
        const simdjson::dom::array items = value.get_array().value_unsafe();
        for (const simdjson::dom::element item : items) {
            if (repeatsANameIn(item))
                return true;
        }
    } else if (value.type() == simdjson::dom::element_type::OBJECT) {
        std::set<std::string_view> names;
        const simdjson::dom::object members = value.get_object().value_unsafe();
        for (const simdjson::dom::key_value_pair member : members) {
            if (!names.insert(member.key).second || repeatsANameIn(member.value))
                return true;
        }
    }
    return false;
}

// A text field holding an array or object with a repeated member name: the reference writes it
// without the repetition (see reference::wroteArrayOrObject). No server writes such values.
bool repeatedNamesInsideAText(QByteArrayView bytes)
{
    if (!reference::wroteArrayOrObject())
        return false;
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(bytes.constData(), std::size_t(bytes.size())).get(root) != simdjson::SUCCESS)
        return false;
    return repeatsANameIn(root);
}

template <typename Records, typename Same>
void compare(const char *kind, QByteArrayView bytes, const Outcome<Records> &program, const Outcome<Records> &reference, Same same)
{
    const auto *programFailure = std::get_if<Failure>(&program);
    const auto *referenceFailure = std::get_if<Failure>(&reference);
    if (programFailure && referenceFailure) {
        if (programFailure->kind == QLatin1String("FormatException") && referenceFailure->kind == programFailure->kind)
            return;
        if (*programFailure == *referenceFailure || numbersOrDepthBeyondOneParser(bytes, programFailure, referenceFailure)
            || repeatedNamesInsideAText(bytes))
            return;
        std::fprintf(stderr, "%s: \"%s\" against \"%s\"\n", kind, qPrintable(programFailure->message),
                     qPrintable(referenceFailure->message));
        differ(kind);
    }
    if (programFailure || referenceFailure) {
        if (numbersOrDepthBeyondOneParser(bytes, programFailure, referenceFailure))
            return;
        std::fprintf(stderr, "%s: only one failed: %s\n", kind,
                     qPrintable((programFailure ? programFailure : referenceFailure)->message));
        differ(kind);
    }
    const Records &a = std::get<Records>(program);
    const Records &b = std::get<Records>(reference);
    if (a.size() != b.size())
        differ(kind);
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i])) {
            if (numbersOrDepthBeyondOneParser(bytes, nullptr, nullptr) || repeatedNamesInsideAText(bytes))
                return;
            differ(kind);
        }
    }
}

// The reference's list rules: the rows of the answer's value (one more "data" level where a paged
// answer keeps them), each row an object.
template <typename Record, typename ReadRow>
QList<Record> referenceList(const HttpResponse &response, bool paged, const QString &notAnObject, ReadRow readRow)
{
    const std::optional<boost::json::value> value = ApiHelper::handleResponse(response, QStringLiteral("x"));
    if (!value)
        throw ApiError(kFormat);
    const boost::json::value *list = &*value;
    if (paged && list->is_object()) {
        list = list->get_object().if_contains("data");
        if (!list)
            throw ApiError(kFormat);
    }
    if (!list->is_array())
        throw ApiError(kFormat);
    QList<Record> records;
    for (const boost::json::value &row : list->get_array()) {
        if (!row.is_object()) {
            if (notAnObject.isEmpty())
                throw ApiError(kFormat);
            throw TypeError(notAnObject.arg(reference::textOf(row).left(80)));
        }
        records.append(readRow(row.get_object()));
    }
    return records;
}

bool sameOrder(const WorkOrderModel &a, const WorkOrderModel &b)
{
    return a.id == b.id && a.code == b.code && a.stockId == b.stockId && a.stockCode == b.stockCode
        && a.stockName == b.stockName && a.barcode == b.barcode && a.photoUrl == b.photoUrl
        && a.initialQuantity == b.initialQuantity && a.unit == b.unit && a.status == b.status
        && a.description == b.description && a.createdAt == b.createdAt && a.steps == b.steps;
}

// Reading a list answer in runs of rows gives exactly what reading it whole gives, wherever the cuts
// fall: the same rows, or the same error.
void compareRunsWithWhole(const HttpResponse &response)
{
    auto readRow = [](int &, records::Value row) { return records::textForm(row); };
    auto readWhole = [](const std::optional<records::Value> &value) {
        if (!value || value->type() != records::Kind::ARRAY)
            throw ApiError(kFormat);
        QStringList rows;
        for (const records::Value row : records::arrayOf(*value))
            rows << records::textForm(row);
        return rows;
    };
    const QString fallback = QStringLiteral("x");
    const Outcome<QStringList> whole = outcomeOf<QStringList>([&] { return records::readAnswer(response, fallback, readWhole); });
    for (const std::size_t runBytes : {std::size_t(1), std::size_t(3), std::size_t(16)}) {
        const Outcome<QStringList> runs = outcomeOf<QStringList>(
            [&] { return records::readList<QString>(response, fallback, [] { return 0; }, readRow, readWhole, runBytes); });
        if (runs != whole)
            differ("rows read in runs and the whole answer");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const HttpResponse response{200, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), "application/json"};
    // The JSON text the readers parse: the body without a byte order mark or surrounding white space,
    // converted to UTF-8 where its character set says so. The checks of what one parser alone refuses
    // look at this text, not at the raw bytes.
    QByteArray converted;
    QByteArrayView bytes(response.body);
    try {
        bytes = ApiHelper::jsonText(response, converted);
    } catch (const FormatException &) {
        // Not text in its character set: both readers refuse it before any parser sees it.
    }
    auto program = [&response](auto readList) { return records::readAnswer(response, QStringLiteral("x"), readList); };

    reference::wroteArrayOrObject() = false;
    compare<QList<CariModel>>(
        "accounts", bytes,
        outcomeOf<QList<CariModel>>([&] { return program([](const auto &value) { return CariModel::listFromJson(value, kFormat); }); }),
        outcomeOf<QList<CariModel>>([&] { return referenceList<CariModel>(response, false, {}, &reference::cari); }),
        std::equal_to<CariModel>());

    reference::wroteArrayOrObject() = false;
    compare<WorkOrderList>(
        "work orders", bytes,
        outcomeOf<WorkOrderList>([&] { return program([](const auto &value) { return WorkOrderModel::listFromJson(value, kFormat); }); }),
        outcomeOf<WorkOrderList>([&] {
            return referenceList<WorkOrderModel>(response, true, QStringLiteral("İş emri bir nesne değil: %1"), &reference::workOrder);
        }),
        &sameOrder);

    reference::wroteArrayOrObject() = false;
    compare<QList<StockModel>>(
        "stock items", bytes,
        outcomeOf<QList<StockModel>>([&] { return program([](const auto &value) { return StockModel::listFromJson(value, kFormat); }); }),
        outcomeOf<QList<StockModel>>([&] { return referenceList<StockModel>(response, false, {}, &reference::stock); }),
        std::equal_to<StockModel>());

    reference::wroteArrayOrObject() = false;
    compare<QList<StockMovementModel>>(
        "stock movements", bytes,
        outcomeOf<QList<StockMovementModel>>(
            [&] { return program([](const auto &value) { return StockMovementModel::listFromJson(value, kFormat); }); }),
        outcomeOf<QList<StockMovementModel>>([&] { return referenceList<StockMovementModel>(response, true, {}, &reference::movement); }),
        std::equal_to<StockMovementModel>());

    // The signed-in user, as the login answer carries it (token and user record).
    compareRunsWithWhole(response);

    reference::wroteArrayOrObject() = false;
    compare<QList<LoginAnswer>>(
        "login answers", bytes,
        outcomeOf<QList<LoginAnswer>>([&] {
            return program([](const std::optional<records::Value> &value) {
                if (!value || value->type() != records::Kind::OBJECT)
                    throw ApiError(kFormat);
                return QList<LoginAnswer>{LoginAnswer::fromJson(*value)};
            });
        }),
        outcomeOf<QList<LoginAnswer>>([&] {
            const std::optional<boost::json::value> value = ApiHelper::handleResponse(response, QStringLiteral("x"));
            if (!value || !value->is_object())
                throw ApiError(kFormat);
            return QList<LoginAnswer>{reference::login(value->get_object())};
        }),
        [](const LoginAnswer &a, const LoginAnswer &b) { return a.token == b.token && a.user == b.user; });
    return 0;
}
