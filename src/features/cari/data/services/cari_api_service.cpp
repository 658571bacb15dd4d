/*
 * Talks to the "/caris" endpoints. Each call awaits the session's auth headers, builds the URL
 * from the current AppConfig, sends the request and hands the answer to a reader. Single records
 * are decoded on the pool through readRecord and recordFromJson. The list goes through
 * readListOnPool with cariListFromResponse. nextCariCode reuses fetchCaris, so it downloads the
 * full list each time.
 */
#include "features/cari/data/services/cari_api_service.h"

#include "core/config/app_config.h"
#include "core/network/api_helper.h"
#include "core/network/errors.h"
#include "core/network/http_client.h"
#include "core/network/read_on_pool.h"
#include "core/utils/json.h"
#include "core/utils/next_code.h"


namespace lidora {

namespace {

QString cariPath(qint64 id)
{
    // For example, id 42 gives "/caris/42"; a negative id keeps its minus sign.
    return QStringLiteral("/caris/") + QString::number(id);
}

} // namespace

CariApiService::CariApiService(AuthService auth)
    : m_auth(std::move(auth))
{
}

boost::json::object CariApiService::toApiPayload(const CariModel &cari)
{
    // Every text is sent even when empty, and the type is sent as its server name; id, createdAt
    // and updatedAt are left out.
    boost::json::object body;
    body["cari_code"] = json::fromQString(cari.cariCode);
    body["cari_type"] = json::fromQString(cariTypeName(cari.cariType));
    body["company_name"] = json::fromQString(cari.companyName);
    body["authorized_name"] = json::fromQString(cari.authorizedName);
    body["phone"] = json::fromQString(cari.phone);
    body["email"] = json::fromQString(cari.email);
    body["tax_office"] = json::fromQString(cari.taxOffice);
    body["tax_number"] = json::fromQString(cari.taxNumber);
    body["city"] = json::fromQString(cari.city);
    body["district"] = json::fromQString(cari.district);
    body["address"] = json::fromQString(cari.address);
    body["notes"] = json::fromQString(cari.notes);
    body["is_active"] = cari.isActive;
    return body;
}

QList<CariModel> CariApiService::cariListFromResponse(const HttpResponse &response, const QString &fallbackMessage)
{
    // The fixed format message is used when the answer is not an array of objects; fallbackMessage
    // covers the common handling.
    return CariModel::listFromAnswer(response, fallbackMessage, QStringLiteral("Cari listesi formatı beklenenden farklı geldi."));
}

CariModel CariApiService::recordFromJson(const std::optional<records::Value> &value, const QString &formatMessage)
{
    // Anything but an object, a missing value included, becomes ApiError with the given message.
    if (!value || value->type() != records::Kind::OBJECT)
        throw ApiError(formatMessage);
    // No text table is passed, so a single record's texts are converted on their own.
    return CariModel::fromMap(records::objectOf(*value));
}

QCoro::Task<CariModel> CariApiService::readRecord(HttpResponse response, QString fallbackMessage, QString formatMessage)
{
    // The format message is moved into the reader, so the reader carries everything it needs
    // besides the answer and the fallback text.
    auto reader = [formatMessage = std::move(formatMessage)](const std::optional<records::Value> &value) {
        return recordFromJson(value, formatMessage);
    };
    co_return co_await decodeOnPool(std::move(response), std::move(fallbackMessage), std::move(reader));
}

QCoro::Task<QList<CariModel>> CariApiService::fetchCaris()
{
    const HeaderMap headers = co_await m_auth.authHeaders();
    const QUrl url = AppConfig::current().endpoint(QStringLiteral("/caris"));
    HttpResponse response = co_await HttpClient::instance().get(url, headers);
    co_return co_await readListOnPool(std::move(response), QStringLiteral("Cari listesi alınamadı."), &cariListFromResponse);
}

QCoro::Task<std::optional<CariModel>> CariApiService::fetchCariById(qint64 id)
{
    const HeaderMap headers = co_await m_auth.authHeaders();
    const QUrl url = AppConfig::current().endpoint(cariPath(id));
    const HttpResponse response = co_await HttpClient::instance().get(url, headers);
    // A record that does not exist (any more) is an answer, not a failure.
    if (response.statusCode == 404)
        co_return std::nullopt;
    co_return co_await readRecord(response, QStringLiteral("Cari detayı alınamadı."),
                                  QStringLiteral("Cari detay formatı beklenenden farklı geldi."));
}

QCoro::Task<CariModel> CariApiService::createCari(CariModel cari)
{
    const HeaderMap headers = co_await m_auth.authHeaders();
    const QUrl url = AppConfig::current().endpoint(QStringLiteral("/caris"));
    // The body is the serialized payload; the answer must contain the stored record as an object.
    const HttpResponse response = co_await HttpClient::instance().post(url, headers, json::serialize(toApiPayload(cari)));
    co_return co_await readRecord(response, QStringLiteral("Cari oluşturulamadı."),
                                  QStringLiteral("Yeni cari cevabı beklenenden farklı geldi."));
}

QCoro::Task<CariModel> CariApiService::updateCari(CariModel cari)
{
    // Checked before the headers are awaited, so no request is made; the ApiError reaches whoever
    // awaits the task.
    if (!cari.id)
        throw ApiError(QStringLiteral("Güncelleme için cari id bilgisi gerekli."));
    const HeaderMap headers = co_await m_auth.authHeaders();
    const QUrl url = AppConfig::current().endpoint(cariPath(*cari.id));
    // The update is a POST to the record's own path, unlike create, which posts to "/caris".
    const HttpResponse response = co_await HttpClient::instance().post(url, headers, json::serialize(toApiPayload(cari)));
    co_return co_await readRecord(response, QStringLiteral("Cari güncellenemedi."),
                                  QStringLiteral("Güncelleme cevabı beklenenden farklı geldi."));
}

QCoro::Task<> CariApiService::deleteCari(qint64 id)
{
    const HeaderMap headers = co_await m_auth.authHeaders();
    const QUrl url = AppConfig::current().endpoint(cariPath(id));
    const HttpResponse response = co_await HttpClient::instance().deleteResource(url, headers);
    // The answer's body is not read; only handleResponse's judgement with the fallback message
    // decides the outcome.
    ApiHelper::handleResponse(response, QStringLiteral("Cari silinemedi."));
}

QString CariApiService::nextCodeFrom(const QList<QString> &codes)
{
    return nextFreeCode(QStringLiteral("CR-"), codes);
}

QCoro::Task<QString> CariApiService::nextCariCode()
{
    // A failure of the list fetch propagates unchanged, so no code is produced.
    const QList<CariModel> caris = co_await fetchCaris();
    QList<QString> codes;
    codes.reserve(caris.size());
    // Every record's code is taken as it is, empty ones included, in server order.
    for (const CariModel &cari : caris)
        codes.append(cari.cariCode);
    co_return nextCodeFrom(codes);
}

} // namespace lidora
