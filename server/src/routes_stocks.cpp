// Stock items: GET/POST /api/stocks, GET/POST/DELETE /api/stocks/{id}, and the item's photo:
// POST (upload) and DELETE /api/stocks/{id}/photo, POST /api/stocks/{id}/photo/delete.
#include "api.h"
#include "database.h"
#include "http_error.h"
#include "request_input.h"
#include "responses.h"
#include "routes.h"
#include "stock_ledger.h"
#include "stocks.h"
#include "storage.h"
#include "text_util.h"

#include <boost/json/array.hpp>

namespace lidora::server {

namespace {

// Describes one text column of a stock item: the body key, the label used in error messages, the
// length cap passed to input.text, and the StockRecord member the value is written to.
struct StockTextField
{
    const char *key;
    const char *label;
    std::size_t maxChars;
    std::string StockRecord::*member;
};

// Built once on first call. stock_code is not listed because applyAndValidate handles it
// separately, with a uniqueness check.
const std::vector<StockTextField> &stockTextFields()
{
    static const std::vector<StockTextField> fields{
        {"name", "Ürün adı", 255, &StockRecord::name},
        {"unit", "Birim", 20, &StockRecord::unit},
        {"barcode", "Barkod", 100, &StockRecord::barcode},
        {"description", "Açıklama", 2000, &StockRecord::description},
    };
    return fields;
}

// Reads an optional non-negative amount. An absent value, a value that input.number rejects, a
// negative value, or a value above maxAmount each returns nullopt, and the last two add a field
// error. Zero passes.
std::optional<double> readAmount(const RequestInput &input, const char *key, const std::string &label,
                                 FieldErrors &errors)
{
    const auto value = input.number(key, label, errors);
    if (!value)
        return std::nullopt;
    if (*value < 0) {
        errors.add(key, label + " negatif olamaz.");
        return std::nullopt;
    }
    if (*value > maxAmount) {
        errors.add(key, label + " çok büyük.");
        return std::nullopt;
    }
    return value;
}

// Applies the present body fields onto the item and checks it. The stock code is taken only on
// update (the server assigns it on creation). Returns the requested quantity, when one was sent.
std::optional<double> applyAndValidate(Database &db, const RequestInput &input, StockRecord &stock,
                                       bool creating)
{
    FieldErrors errors;
    // On creation a stock_code in the body is ignored.
    if (!creating) {
        // Unlike the other fields, the code is written to the record only after its checks pass.
        if (auto code = input.text("stock_code", "Stok kodu", errors, 50)) {
            if (code->empty())
                errors.add("stock_code", "Stok kodu zorunludur.");
            else if (stockCodeTaken(db, *code, stock.id))
                errors.add("stock_code", "Bu stok kodu başka bir stokta kullanılıyor.");
            else
                stock.stockCode = std::move(*code);
        }
    }
    for (const auto &field : stockTextFields()) {
        if (auto value = input.text(field.key, field.label, errors, field.maxChars))
            stock.*field.member = std::move(*value);
    }
    // The quantity is not written to the record. It is returned so the caller can record it as a
    // stock movement.
    const auto quantity = readAmount(input, "quantity", "Miktar", errors);
    if (const auto price = readAmount(input, "purchase_price", "Alış fiyatı", errors))
        stock.purchasePrice = *price;
    if (const auto price = readAmount(input, "sale_price", "Satış fiyatı", errors))
        stock.salePrice = *price;
    if (const auto active = input.boolean("is_active", "Aktiflik durumu", errors))
        stock.isActive = *active;

    if (!errors.has("name") && stock.name.empty())
        errors.add("name", "Ürün adı zorunludur.");
    // An empty unit is replaced with "ADET" instead of raising an error. This also happens on
    // update when the body sends an empty unit.
    if (!errors.has("unit") && stock.unit.empty())
        stock.unit = "ADET";
    throwIfAny(errors);
    return quantity;
}

// The database reference is cleared first and the file removed afterwards, so a failing update
// never leaves the record pointing at a deleted file. The response reloads the item to show the
// cleared photo.
void removePhoto(Api &api, RequestContext &context)
{
    StockRecord stock = requireStock(api.db(), context.pathId(1));
    const auto oldPath = stock.photoPath;
    updateStockPhoto(api.db(), stock.id, std::nullopt);
    if (oldPath)
        api.storage().remove(*oldPath);
    sendData(context.response, 200, stockJson(requireStock(api.db(), stock.id), context.origin));
}

} // namespace

void registerStockRoutes(Api &api)
{
    Database &db = api.db();

    api.getList("/api/stocks", [&db](RequestContext &context) {
        boost::json::array list;
        for (const auto &stock : listStocks(db))
            list.push_back(stockJson(stock, context.origin));
        return boost::json::value(std::move(list));
    });

    // The stock code is assigned inside the transaction, together with the insert and the opening
    // movement. An opening quantity of 0 or an absent one books no movement. The response reloads
    // the item from the database.
    api.post("/api/stocks", [&db](RequestContext &context) {
        const auto input = RequestInput::fromRequest(context.request);
        StockRecord stock;
        const auto quantity = applyAndValidate(db, input, stock, true);
        Transaction transaction(db);
        stock.stockCode = nextStockCode(db);
        insertStock(db, stock);
        if (quantity && *quantity > 0)
            bookMovement(db, stock, "in", *quantity, "Açılış stoğu", std::nullopt, context.session.user.id);
        transaction.commit();
        sendData(context.response, 201, stockJson(requireStock(db, stock.id), context.origin));
    });

    api.get(R"(/api/stocks/(\d+))", [&db](RequestContext &context) {
        sendData(context.response, 200, stockJson(requireStock(db, context.pathId(1)), context.origin));
    });

    // stock.quantity still holds the stored level here, because applyAndValidate never writes the
    // quantity. With 10 stored, sending 10 books nothing, while sending 7 books an adjustment with
    // 7 as the new level.
    api.post(R"(/api/stocks/(\d+))", [&db](RequestContext &context) {
        StockRecord stock = requireStock(db, context.pathId(1));
        const auto input = RequestInput::fromRequest(context.request);
        const auto quantity = applyAndValidate(db, input, stock, false);
        Transaction transaction(db);
        updateStockFields(db, stock);
        // A changed quantity on the item's form is a counted level: booked as an adjustment, so
        // the movement history still adds up to the quantity on hand.
        if (quantity && roundQuantity(*quantity) != stock.quantity)
            bookMovement(db, stock, "adjustment", *quantity, "Stok kartından düzeltme", std::nullopt,
                         context.session.user.id);
        transaction.commit();
        sendData(context.response, 200, stockJson(requireStock(db, stock.id), context.origin));
    });

    api.del(R"(/api/stocks/(\d+))", [&api, &db](RequestContext &context) {
        const StockRecord stock = requireStock(db, context.pathId(1));
        // An item used by work orders is refused with 409, and no rows or files are touched.
        if (stockUsedByWorkOrders(db, stock.id))
            throw HttpError(409, "Bu stok iş emirlerinde kullanıldığı için silinemez. "
                                 "Bunun yerine pasif yapabilirsiniz.");
        deleteStock(db, stock.id); // its movements go with it
        // The photo file is removed only after the row is deleted.
        if (stock.photoPath)
            api.storage().remove(*stock.photoPath);
        sendMessage(context.response, 200, "Stok silindi.");
    });

    api.post(R"(/api/stocks/(\d+)/photo)", [&api, &db](RequestContext &context) {
        const StockRecord stock = requireStock(db, context.pathId(1));
        const auto input = RequestInput::fromRequest(context.request);
        // A request without a "photo" file part is refused through throwValidation with a single
        // field error.
        const auto *file = input.file("photo");
        if (!file) {
            FieldErrors errors;
            errors.add("photo", "Fotoğraf dosyası seçiniz.");
            throwValidation(errors);
        }
        // The new file is saved before the database update. If the update throws, the new file is
        // removed and the exception rethrown. The old file is removed only after the new path is
        // stored, so the record never points at a missing file.
        const std::string storedPath = api.storage().savePhoto("stocks", file->content);
        try {
            updateStockPhoto(db, stock.id, storedPath);
        } catch (...) {
            api.storage().remove(storedPath);
            throw;
        }
        if (stock.photoPath)
            api.storage().remove(*stock.photoPath);
        sendData(context.response, 200, stockJson(requireStock(db, stock.id), context.origin));
    });

    // The DELETE route and the POST .../delete route share removePhoto.
    api.del(R"(/api/stocks/(\d+)/photo)", [&api](RequestContext &context) { removePhoto(api, context); });
    api.post(R"(/api/stocks/(\d+)/photo/delete)", [&api](RequestContext &context) { removePhoto(api, context); });
}

} // namespace lidora::server
