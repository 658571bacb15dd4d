// The record readers: any JSON answer either gives records or raises one of the program's own errors.
// The answer goes through ApiHelper::handleResponse, so the readers walk the tree as the services get
// it (parsed into an answer's arena, "data" unwrapped).
#include "core/network/api_helper.h"
#include "core/network/errors.h"
#include "core/utils/json.h"
#include "features/cari/data/models/cari_model.h"
#include "features/malzeme/data/models/work_order_model.h"
#ifdef LIDORA_FUZZ_STOCK
#include "features/stok/data/models/stock_model.h"
#endif


#include <cstddef>
#include <cstdint>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const HttpResponse response{200, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), "application/json"};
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
