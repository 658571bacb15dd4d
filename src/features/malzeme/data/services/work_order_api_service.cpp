/*
 * Sends each work order request to the back-end and turns the answers into models. Each call
 * builds its URL from the configured endpoint, awaits the auth headers and sends through the
 * shared HttpClient. It then decodes one order (readRecord over readWorkOrder), decodes a list
 * (readWorkOrderList), or only checks the outcome with ApiHelper::handleResponse. Creations and
 * new steps go as multipart forms whose text fields come from createFields and stepFields; a
 * receipt goes as a hand-built JSON body from receiveBody. The Turkish texts passed along are the
 * messages for a failed call or an answer of the wrong shape.
 */
#include "features/malzeme/data/services/work_order_api_service.h"

#include "core/config/app_config.h"
#include "core/network/api_helper.h"
#include "core/network/errors.h"
#include "core/network/http_client.h"
#include "core/network/read_on_pool.h"
#include "core/utils/json.h"

namespace lidora {

namespace {

// Example: id 42 gives "/work-orders/42", the base that the step, receive, complete, cancel and
// delete paths extend.
QString orderPath(qint64 id)
{
    return QStringLiteral("/work-orders/") + QString::number(id);
}

// Keeps the order of the pairs, so fields go out in the order createFields and stepFields list
// them.
QList<MultipartField> toMultipart(const QList<std::pair<QString, QString>> &fields)
{
    QList<MultipartField> out;
    out.reserve(fields.size());
    for (const auto &[name, value] : fields)
        out.append(MultipartField{name, value});
    return out;
}

// An absent or empty path sends no file part at all; otherwise the file goes as the "photo" part
// with a generic binary content type.
std::optional<MultipartFile> photoPart(const std::optional<QString> &photoPath)
{
    if (!photoPath || photoPath->isEmpty())
        return std::nullopt;
    return MultipartFile{QStringLiteral("photo"), *photoPath, QStringLiteral("application/octet-stream")};
}

// Serializing a JSON string value gives a quoted, escaped literal: the note a"b becomes "a\"b" and
// an empty note becomes "", so the note cannot break the hand-built receipt body.
QString jsonString(const QString &text)
{
    return QString::fromUtf8(json::serialize(boost::json::value(json::fromQString(text))));
}

} // namespace

WorkOrderList WorkOrderApiService::readWorkOrderList(const HttpResponse &response, const QString &fallbackMessage)
{
    return WorkOrderModel::listFromAnswer(response, fallbackMessage, QStringLiteral("İş emirleri formatı beklenenden farklı geldi."));
}

// Accepts {"data": {...}} or a bare order object; when "data" is missing or is not an object, the
// outer object itself is read as the order. A missing or non-object answer throws ApiError with
// formatMessage.
WorkOrderModel WorkOrderApiService::readWorkOrder(const std::optional<records::Value> &value, const QString &formatMessage)
{
    if (!value || value->type() != records::Kind::OBJECT)
        throw ApiError(formatMessage);
    const records::Object object = records::objectOf(*value);
    if (const std::optional<records::Value> data = records::member(object, "data"); data && data->type() == records::Kind::OBJECT)
        return WorkOrderModel::fromJson(records::objectOf(*data));
    return WorkOrderModel::fromJson(object);
}

QCoro::Task<WorkOrderModel> WorkOrderApiService::readRecord(HttpResponse response, QString fallbackMessage,
                                                             QString formatMessage)
{
    // The format message is moved into the reader, so decodeOnPool gets a self-contained callable
    // alongside the response and fallback message.
    auto reader = [formatMessage = std::move(formatMessage)](const std::optional<records::Value> &value) {
        return readWorkOrder(value, formatMessage);
    };
    co_return co_await decodeOnPool(std::move(response), std::move(fallbackMessage), std::move(reader));
}

QList<std::pair<QString, QString>> WorkOrderApiService::createFields(const WorkOrderCreateInput &input)
{
    QList<std::pair<QString, QString>> fields{
        {QStringLiteral("stock_id"), QString::number(input.stockId)},
        {QStringLiteral("to_cari_id"), QString::number(input.toCariId)},
        {QStringLiteral("initial_quantity"), plainNumberText(input.initialQuantity)},
        {QStringLiteral("unit"), input.unit},
        {QStringLiteral("carrier_name"), input.carrierName},
        {QStringLiteral("description"), input.description},
        {QStringLiteral("note"), input.note},
    };
    // from_cari_id is added last and only when set; without it the server receives no such field
    // rather than a zero.
    if (input.fromCariId)
        fields.append({QStringLiteral("from_cari_id"), QString::number(*input.fromCariId)});
    return fields;
}

QList<std::pair<QString, QString>> WorkOrderApiService::stepFields(const WorkOrderStepInput &input)
{
    QList<std::pair<QString, QString>> fields{
        {QStringLiteral("to_cari_id"), QString::number(input.toCariId)},
        {QStringLiteral("sent_quantity"), plainNumberText(input.sentQuantity)},
        {QStringLiteral("carrier_name"), input.carrierName},
        {QStringLiteral("note"), input.note},
    };
    if (input.fromCariId)
        fields.append({QStringLiteral("from_cari_id"), QString::number(*input.fromCariId)});
    return fields;
}

QByteArray WorkOrderApiService::receiveBody(const WorkOrderReceiveInput &input)
{
    // Written by hand so that whole numbers keep their fractional part (8.0, not 8 or 8E0).
    const QString body = QStringLiteral("{\"received_quantity\":%1,\"waste_quantity\":%2,\"note\":%3}")
                             .arg(plainNumberText(input.receivedQuantity), plainNumberText(input.wasteQuantity),
                                  jsonString(input.note));
    return body.toUtf8();
}

QCoro::Task<WorkOrderList> WorkOrderApiService::fetchWorkOrders()
{
    const QUrl url = AppConfig::current().endpoint(QStringLiteral("/work-orders"));
    const HeaderMap headers = co_await m_auth.authHeaders();
    HttpResponse response = co_await HttpClient::instance().get(url, headers);
    co_return co_await readListOnPool(std::move(response), QStringLiteral("İş emirleri alınamadı."), &readWorkOrderList);
}

QCoro::Task<WorkOrderModel> WorkOrderApiService::fetchWorkOrderById(qint64 id)
{
    const QUrl url = AppConfig::current().endpoint(orderPath(id));
    const HeaderMap headers = co_await m_auth.authHeaders();
    const HttpResponse response = co_await HttpClient::instance().get(url, headers);
    co_return co_await readRecord(response, QStringLiteral("İş emri detayı alınamadı."),
                                  QStringLiteral("İş emri detay formatı beklenenden farklı geldi."));
}

QCoro::Task<std::optional<WorkOrderModel>> WorkOrderApiService::findWorkOrderById(qint64 id)
{
    const QUrl url = AppConfig::current().endpoint(orderPath(id));
    const HeaderMap headers = co_await m_auth.authHeaders();
    HttpResponse response = co_await HttpClient::instance().get(url, headers);
    // Checked before decoding so an unknown id becomes an empty result instead of a failure; every
    // other status is read exactly as in fetchWorkOrderById.
    if (response.statusCode == 404)
        co_return std::nullopt;
    co_return co_await readRecord(std::move(response), QStringLiteral("İş emri detayı alınamadı."),
                                  QStringLiteral("İş emri detay formatı beklenenden farklı geldi."));
}

QCoro::Task<WorkOrderModel> WorkOrderApiService::createWorkOrder(WorkOrderCreateInput input)
{
    const QUrl url = AppConfig::current().endpoint(QStringLiteral("/work-orders"));
    HeaderMap headers = co_await m_auth.authHeaders();
    // Any Content-Type from the auth headers is dropped so the multipart request can set its own,
    // which carries the part boundary.
    headers.remove(QStringLiteral("Content-Type"));
    const QList<MultipartField> fields = toMultipart(createFields(input));
    const std::optional<MultipartFile> photo = photoPart(input.photoPath);
    const HttpResponse response = co_await HttpClient::instance().postMultipart(url, headers, fields, photo);
    co_return co_await readRecord(response, QStringLiteral("İş emri oluşturulamadı."),
                                  QStringLiteral("İş emri oluşturma cevabı beklenenden farklı geldi."));
}

QCoro::Task<> WorkOrderApiService::addStep(WorkOrderStepInput input)
{
    const QUrl url = AppConfig::current().endpoint(orderPath(input.workOrderId) + QStringLiteral("/steps"));
    HeaderMap headers = co_await m_auth.authHeaders();
    headers.remove(QStringLiteral("Content-Type"));
    const QList<MultipartField> fields = toMultipart(stepFields(input));
    const std::optional<MultipartFile> photo = photoPart(input.photoPath);
    const HttpResponse response = co_await HttpClient::instance().postMultipart(url, headers, fields, photo);
    // The answer's body is not read; only the outcome is checked against the fallback message.
    ApiHelper::handleResponse(response, QStringLiteral("Yeni rota eklenemedi."));
}

QCoro::Task<> WorkOrderApiService::receiveStep(WorkOrderReceiveInput input)
{
    const QUrl url = AppConfig::current().endpoint(orderPath(input.workOrderId) + QStringLiteral("/steps/")
                                                   + QString::number(input.stepId) + QStringLiteral("/receive"));
    const HeaderMap headers = co_await m_auth.authHeaders();
    // Unlike creation and new steps, the receipt goes as JSON, so the auth headers are sent
    // unchanged.
    const QByteArray body = receiveBody(input);
    const HttpResponse response = co_await HttpClient::instance().post(url, headers, body);
    ApiHelper::handleResponse(response, QStringLiteral("Teslim alma kaydedilemedi."));
}

QCoro::Task<> WorkOrderApiService::completeWorkOrder(qint64 id)
{
    const QUrl url = AppConfig::current().endpoint(orderPath(id) + QStringLiteral("/complete"));
    const HeaderMap headers = co_await m_auth.authHeaders();
    const HttpResponse response = co_await HttpClient::instance().post(url, headers);
    ApiHelper::handleResponse(response, QStringLiteral("İş emri tamamlanamadı."));
}

QCoro::Task<> WorkOrderApiService::cancelWorkOrder(qint64 id)
{
    const QUrl url = AppConfig::current().endpoint(orderPath(id) + QStringLiteral("/cancel"));
    const HeaderMap headers = co_await m_auth.authHeaders();
    const HttpResponse response = co_await HttpClient::instance().post(url, headers);
    ApiHelper::handleResponse(response, QStringLiteral("İş emri iptal edilemedi."));
}

QCoro::Task<> WorkOrderApiService::deleteWorkOrder(qint64 id)
{
    const QString fallback = QStringLiteral("İş emri silinemedi.");
    const QUrl url = AppConfig::current().endpoint(orderPath(id));
    // Built up front although it is used only when the DELETE is refused with one of the statuses
    // below.
    const QUrl fallbackUrl = AppConfig::current().endpoint(orderPath(id) + QStringLiteral("/delete"));
    const HeaderMap headers = co_await m_auth.authHeaders();
    const HttpResponse response = co_await HttpClient::instance().deleteResource(url, headers);
    // Any 2xx answer to the DELETE ends the call without a second request.
    if (response.statusCode >= 200 && response.statusCode <= 299)
        co_return;
    const int status = response.statusCode;
    // Example: a 405 to DELETE /work-orders/7 resends as POST /work-orders/7/delete with the same
    // headers, and only that second answer decides success or failure. Any other non-2xx status,
    // such as 401, is judged on the first answer.
    if (status == 403 || status == 404 || status == 405 || status == 500) {
        // Servers that do not accept DELETE take the same request as a POST to ".../delete".
        const HttpResponse second = co_await HttpClient::instance().post(fallbackUrl, headers);
        ApiHelper::handleResponse(second, fallback);
        co_return;
    }
    ApiHelper::handleResponse(response, fallback);
}

} // namespace lidora
