#pragma once

#include "core/network/http_response.h"
#include "features/auth/data/services/auth_service.h"
#include "features/cari/data/models/cari_model.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <boost/json/object.hpp>

#include <optional>

namespace lidora {

// Reads and writes current accounts under "/caris" with the session's headers. Keeps no state of
// its own: nothing is cached and nothing is retried.
class CariApiService
{
public:
    explicit CariApiService(AuthService auth = {});

    // GET /caris: every record, in the order the server sent them.
    QCoro::Task<QList<CariModel>> fetchCaris();
    // GET /caris/{id}: the record, or nothing when the server answers 404.
    QCoro::Task<std::optional<CariModel>> fetchCariById(qint64 id);
    // POST /caris: the stored record as the server returns it.
    QCoro::Task<CariModel> createCari(CariModel cari);
    // POST /caris/{id}: the stored record. A record without id fails before anything is sent.
    QCoro::Task<CariModel> updateCari(CariModel cari);
    // DELETE /caris/{id}.
    QCoro::Task<> deleteCari(qint64 id);
    // The code for a new record: "CR-" and the smallest number no stored code uses, four digits at least.
    QCoro::Task<QString> nextCariCode();

    // The records of a list answer as it came: the common handling with `fallbackMessage`, then an
    // array of objects, else ApiError.
    static QList<CariModel> cariListFromResponse(const HttpResponse &response, const QString &fallbackMessage);

    // The smallest free code among `codes` (only codes of the exact form CR-<digits> count).
    static QString nextCodeFrom(const QList<QString> &codes);

private:
    // The body sent on create and update: every field but the id and the time stamps, in a fixed order.
    static boost::json::object toApiPayload(const CariModel &cari);
    static CariModel recordFromJson(const std::optional<records::Value> &value, const QString &formatMessage);
    // One record of an answer, read on the thread pool.
    static QCoro::Task<CariModel> readRecord(HttpResponse response, QString fallbackMessage, QString formatMessage);

    AuthService m_auth;
};

} // namespace lidora
