/*
 * Talks to the server's stock endpoints: listing, fetching, creating, updating and deleting items,
 * photo upload and removal, movements, and the next free stock code. Each call first awaits the
 * auth headers, builds its URL from AppConfig's endpoint and sends through the shared HttpClient.
 * Calls that return data decode the answer on the thread pool with readRecord, decodeOnPool or
 * readListOnPool. Calls without a result only pass the answer to ApiHelper::handleResponse.
 * nextStockCode relies on a full fetchStocks, so it costs a whole list request.
 */
#include "features/stok/data/services/stock_api_service.h"

#include "core/config/app_config.h"
#include "core/network/api_helper.h"
#include "core/network/delete_request.h"
#include "core/network/errors.h"
#include "core/network/http_client.h"
#include "core/network/read_on_pool.h"
#include "core/utils/json.h"
#include "core/utils/next_code.h"


namespace lidora {

namespace {

// For example, id 12 gives "/stocks/12", and movementsPath(12) gives "/stocks/12/movements".
QString stockPath(qint64 id)
{
    return QStringLiteral("/stocks/") + QString::number(id);
}

QString movementsPath(qint64 stockId)
{
    return stockPath(stockId) + QStringLiteral("/movements");
}

StockModel recordFromJson(const std::optional<records::Value> &value, const QString &formatMessage)
{
    // An answer that is not a single object raises ApiError with the caller's format message. No
    // text table is passed, so one record reads its unit directly.
    if (!value || value->type() != records::Kind::OBJECT)
        throw ApiError(formatMessage);
    return StockModel::fromJson(records::objectOf(*value));
}

// One item of an answer, read on the thread pool.
QCoro::Task<StockModel> readRecord(HttpResponse response, QString fallbackMessage, QString formatMessage)
{
    // The message is moved into the lambda so that the reader carries its own copy into
    // decodeOnPool.
    auto reader = [formatMessage = std::move(formatMessage)](const std::optional<records::Value> &value) {
        return recordFromJson(value, formatMessage);
    };
    co_return co_await decodeOnPool(std::move(response), std::move(fallbackMessage), std::move(reader));
}

} // namespace

StockApiService::StockApiService(AuthService auth)
    : m_auth(std::move(auth))
{
}

boost::json::object StockApiService::toApiPayload(const StockModel &stock, bool includeCode)
{
    boost::json::object body;
    // createStock passes false and updateStock passes true, so stock_code is sent only on update.
    // The id, photo fields and time stamps are never sent.
    if (includeCode)
        body["stock_code"] = json::fromQString(stock.stockCode);
    body["name"] = json::fromQString(stock.name);
    body["unit"] = json::fromQString(stock.unit);
    body["quantity"] = stock.quantity;
    body["purchase_price"] = stock.purchasePrice;
    body["sale_price"] = stock.salePrice;
    body["barcode"] = json::fromQString(stock.barcode);
    body["description"] = json::fromQString(stock.description);
    body["is_active"] = stock.isActive;
    return body;
}

StockList StockApiService::stockListFromResponse(const HttpResponse &response, const QString &fallbackMessage)
{
    return StockModel::listFromAnswer(response, fallbackMessage, QStringLiteral("Stok listesi formatı beklenenden farklı geldi."));
}

StockMovementList StockApiService::movementListFromJson(const std::optional<records::Value> &value)
{
    return StockMovementModel::listFromJson(value, QStringLiteral("Stok hareketleri formatı beklenenden farklı geldi."));
}

QCoro::Task<StockList> StockApiService::fetchStocks()
{
    const HeaderMap headers = co_await m_auth.authHeaders();
    const QUrl url = AppConfig::current().endpoint(QStringLiteral("/stocks"));
    HttpResponse response = co_await HttpClient::instance().get(url, headers);
    // The list is decoded through stockListFromResponse, which hands the whole answer to
    // StockModel::listFromAnswer.
    co_return co_await readListOnPool(std::move(response), QStringLiteral("Stok listesi alınamadı."), &stockListFromResponse);
}

QCoro::Task<std::optional<StockModel>> StockApiService::fetchStockById(qint64 id)
{
    const HeaderMap headers = co_await m_auth.authHeaders();
    const QUrl url = AppConfig::current().endpoint(stockPath(id));
    const HttpResponse response = co_await HttpClient::instance().get(url, headers);
    // An item that does not exist (any more) is an answer, not a failure.
    if (response.statusCode == 404)
        co_return std::nullopt;
    co_return co_await readRecord(response, QStringLiteral("Stok detayı alınamadı."),
                                  QStringLiteral("Stok detay formatı beklenenden farklı geldi."));
}

QCoro::Task<StockModel> StockApiService::createStock(StockModel stock)
{
    const HeaderMap headers = co_await m_auth.authHeaders();
    const QUrl url = AppConfig::current().endpoint(QStringLiteral("/stocks"));
    const HttpResponse response =
        co_await HttpClient::instance().post(url, headers, json::serialize(toApiPayload(stock, false)));
    co_return co_await readRecord(response, QStringLiteral("Stok oluşturulamadı."),
                                  QStringLiteral("Yeni stok cevabı beklenenden farklı geldi."));
}

QCoro::Task<StockModel> StockApiService::updateStock(StockModel stock)
{
    // A record without an id fails before any headers or request, and the error reaches whoever
    // awaits the task.
    if (!stock.id)
        throw ApiError(QStringLiteral("Güncelleme için stok id bilgisi gerekli."));
    const HeaderMap headers = co_await m_auth.authHeaders();
    const QUrl url = AppConfig::current().endpoint(stockPath(*stock.id));
    // The update is a POST to the item's own path, and its body includes the code.
    const HttpResponse response =
        co_await HttpClient::instance().post(url, headers, json::serialize(toApiPayload(stock, true)));
    co_return co_await readRecord(response, QStringLiteral("Stok güncellenemedi."),
                                  QStringLiteral("Stok güncelleme cevabı beklenenden farklı geldi."));
}

QCoro::Task<> StockApiService::deleteStock(qint64 id)
{
    const HeaderMap headers = co_await m_auth.authHeaders();
    const QUrl url = AppConfig::current().endpoint(stockPath(id));
    const HttpResponse response = co_await HttpClient::instance().deleteResource(url, headers);
    // The answer's body is not read; only handleResponse judges it.
    ApiHelper::handleResponse(response, QStringLiteral("Stok silinemedi."));
}

QCoro::Task<> StockApiService::uploadPhoto(QString filePath, qint64 id)
{
    HeaderMap headers = co_await m_auth.authHeaders();
    // The multipart request sets its own content type with the boundary.
    headers.remove(QStringLiteral("Content-Type"));
    const QUrl url = AppConfig::current().endpoint(stockPath(id) + QStringLiteral("/photo"));
    // The file part is named "photo" and sent with a generic type, whatever kind the file is.
    const MultipartFile file{QStringLiteral("photo"), filePath, QStringLiteral("application/octet-stream")};
    const HttpResponse response = co_await HttpClient::instance().postMultipart(url, headers, {}, file);
    ApiHelper::handleResponse(response, QStringLiteral("Fotoğraf yüklenemedi."));
}

QCoro::Task<> StockApiService::deletePhoto(qint64 id)
{
    const HeaderMap headers = co_await m_auth.authHeaders();
    const QUrl url = AppConfig::current().endpoint(stockPath(id) + QStringLiteral("/photo"));
    // Photo and movement deletes go through deleteWithPostFallback, while deleteStock calls
    // deleteResource directly.
    const HttpResponse response = co_await deleteWithPostFallback(url, headers);
    ApiHelper::handleResponse(response, QStringLiteral("Fotoğraf silinemedi."));
}

QString StockApiService::nextCodeFrom(const QList<QString> &codes)
{
    // Codes take the "STK-" prefix; nextFreeCode chooses among the given codes.
    return nextFreeCode(QStringLiteral("STK-"), codes);
}

QCoro::Task<QString> StockApiService::nextStockCode()
{
    // The codes come from the full list as fetched, one per item, empty codes included.
    const StockList stocks = co_await fetchStocks();
    QList<QString> codes;
    codes.reserve(stocks.size());
    for (const StockModel &stock : stocks)
        codes.append(stock.stockCode);
    co_return nextCodeFrom(codes);
}

QCoro::Task<StockMovementList> StockApiService::fetchMovements(qint64 stockId)
{
    const HeaderMap headers = co_await m_auth.authHeaders();
    const QUrl url = AppConfig::current().endpoint(movementsPath(stockId));
    HttpResponse response = co_await HttpClient::instance().get(url, headers);
    // The answer goes through movementListFromJson, so both a bare array and a paged "data" object
    // are accepted.
    co_return co_await decodeOnPool(std::move(response), QStringLiteral("Stok hareketleri alınamadı."),
                                               &movementListFromJson);
}

QCoro::Task<> StockApiService::createMovement(qint64 stockId, QString type, double quantity, QString description)
{
    // The body is built before awaiting headers. The type is sent as given and is not checked
    // against "in", "out" or "adjustment".
    boost::json::object body;
    body["type"] = json::fromQString(type);
    body["quantity"] = quantity;
    body["description"] = json::fromQString(description);
    const HeaderMap headers = co_await m_auth.authHeaders();
    const QUrl url = AppConfig::current().endpoint(movementsPath(stockId));
    const HttpResponse response = co_await HttpClient::instance().post(url, headers, json::serialize(body));
    ApiHelper::handleResponse(response, QStringLiteral("Stok hareketi kaydedilemedi."));
}

QCoro::Task<> StockApiService::deleteMovement(qint64 movementId, qint64 stockId)
{
    const HeaderMap headers = co_await m_auth.authHeaders();
    // For example, movement 7 of stock 12 gives "/stocks/12/movements/7".
    const QUrl url = AppConfig::current().endpoint(movementsPath(stockId) + QStringLiteral("/") + QString::number(movementId));
    const HttpResponse response = co_await deleteWithPostFallback(url, headers);
    ApiHelper::handleResponse(response, QStringLiteral("Stok hareketi silinemedi."));
}

} // namespace lidora
