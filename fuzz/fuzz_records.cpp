// The record readers: any JSON answer either gives records or raises one of the program's own errors.
// The answer goes through ApiHelper::handleResponse, so the readers walk the tree as the services get
// it (parsed into an answer's arena, "data" unwrapped). Where a fast list reader takes the answer, the
// general reader must take it too and give the very same records; a difference aborts the run.
#include "core/network/api_helper.h"
#include "core/network/errors.h"
#include "core/utils/json.h"
#include "features/cari/data/models/cari_fast_reader.h"
#include "features/cari/data/models/cari_model.h"
#include "features/malzeme/data/models/work_order_fast_reader.h"
#include "features/malzeme/data/models/work_order_model.h"
#ifdef LIDORA_FUZZ_STOCK
#include "features/stok/data/models/stock_model.h"
#endif


#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace lidora;

namespace {

template <typename Read>
void eachObject(const boost::json::value &value, Read read)
{
    if (const auto *object = value.if_object()) {
        read(*object);
        return;
    }
    if (const auto *array = value.if_array()) {
        for (const boost::json::value &item : *array) {
            if (const auto *object = item.if_object())
                read(*object);
        }
    }
}

[[noreturn]] void differ(const char *what)
{
    std::fprintf(stderr, "the fast and the general reader differ: %s\n", what);
    std::abort();
}

// Boost.JSON refuses a number whose exponent has more digits than its counter holds ("0e" followed by
// fifty digits): valid JSON that simdjson reads (as 0 or an infinity) and no server writes. The general
// reader refusing such an answer is a known limit, not a difference in the readers' rules.
bool exponentBeyondTheGeneralParser(const LidoraError &error)
{
    return dynamic_cast<const FormatException *>(&error)
           && error.message() == QString::fromStdString(boost::json::make_error_code(boost::json::error::exponent_overflow).message());
}

// The general reading of a list answer, as the services do it (the rows under "data" for accounts,
// one more "data" level for a paged work order answer).
const boost::json::array *generalRows(const std::optional<boost::json::value> &decoded, bool paged)
{
    if (!decoded)
        return nullptr;
    const boost::json::value *list = &*decoded;
    if (paged && list->is_object())
        list = json::find(list->get_object(), "data");
    return list ? list->if_array() : nullptr;
}

void compareAccounts(const HttpResponse &response)
{
    const std::optional<QList<CariModel>> fast = readCariListFast(response);
    if (!fast)
        return;
    QList<CariModel> general;
    try {
        const std::optional<boost::json::value> decoded = ApiHelper::handleResponse(response, QStringLiteral("x"));
        const boost::json::array *rows = generalRows(decoded, false);
        if (!rows)
            differ("accounts: the general reader finds no list");
        for (const boost::json::value &row : *rows) {
            if (!row.is_object())
                differ("accounts: a row is not an object");
            general.append(CariModel::fromMap(row.get_object()));
        }
    } catch (const LidoraError &error) {
        if (exponentBeyondTheGeneralParser(error))
            return;
        differ("accounts: the general reader fails");
    }
    if (general != *fast)
        differ("accounts: the records differ");
}

void compareWorkOrders(const HttpResponse &response)
{
    const std::optional<WorkOrderList> fast = readWorkOrderListFast(response);
    if (!fast)
        return;
    try {
        const std::optional<boost::json::value> decoded = ApiHelper::handleResponse(response, QStringLiteral("x"));
        const boost::json::array *rows = generalRows(decoded, true);
        if (!rows || static_cast<qsizetype>(rows->size()) != fast->size())
            differ("work orders: the general reader finds another list");
        WorkOrderTextPool pool;
        qsizetype i = 0;
        for (const boost::json::value &row : *rows) {
            if (!row.is_object())
                differ("work orders: a row is not an object");
            const WorkOrderModel order = WorkOrderModel::fromJson(row.get_object(), &pool);
            const WorkOrderModel &other = fast->at(i++);
            if (order.id != other.id || order.code != other.code || order.stockId != other.stockId
                || order.stockCode != other.stockCode || order.stockName != other.stockName
                || order.barcode != other.barcode || order.photoUrl != other.photoUrl
                || order.initialQuantity != other.initialQuantity || order.unit != other.unit
                || order.status != other.status || order.description != other.description
                || order.createdAt != other.createdAt || order.steps != other.steps)
                differ("work orders: the records differ");
        }
    } catch (const LidoraError &error) {
        if (exponentBeyondTheGeneralParser(error))
            return;
        differ("work orders: the general reader fails");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const HttpResponse response{200, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), "application/json"};
    compareAccounts(response);
    compareWorkOrders(response);
    std::optional<boost::json::value> decoded;
    try {
        decoded = ApiHelper::handleResponse(response, QStringLiteral("Okunamadı."));
    } catch (const LidoraError &) {
        return 0;
    }
    if (!decoded)
        return 0;
    const boost::json::value &value = *decoded;
    try {
        eachObject(value, [](const boost::json::object &object) { static_cast<void>(CariModel::fromMap(object)); });
    } catch (const LidoraError &) {
    }
    try {
        eachObject(value, [](const boost::json::object &object) {
            const WorkOrderModel order = WorkOrderModel::fromJson(object);
            static_cast<void>(order.lastStep());
            static_cast<void>(order.totalWaste());
            static_cast<void>(order.currentCariText());
        });
    } catch (const LidoraError &) {
    }
#ifdef LIDORA_FUZZ_STOCK
    try {
        eachObject(value, [](const boost::json::object &object) { static_cast<void>(StockModel::fromJson(object)); });
    } catch (const LidoraError &) {
    }
#endif
    return 0;
}
