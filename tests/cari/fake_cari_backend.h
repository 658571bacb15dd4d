/*
 * Imitates the current-account endpoints in memory for tests. The constructor installs answer() as
 * the server's handler, add() and find() let a test seed and read records, and count() tallies
 * what the server recorded. GET on the collection lists the records in reverse order of adding,
 * and POST stores the body under the next id. On a single record, GET reads it, POST merges the
 * sent keys into it and DELETE removes it. cariJson() builds a complete record with fixed
 * placeholder values for the fields a test does not set.
 */
#pragma once

// A small in-memory "/api/caris" back-end on top of FakeHttpServer, for the notifier and screen tests:
// it stores what is posted, answers lists highest id first like the real server, and lets a test
// script one failing answer with FakeHttpServer::enqueue (queued answers win over this handler).

#include "core/utils/json.h"
#include "fake_http_server.h"

#include <QRegularExpression>

#include <boost/json.hpp>

namespace lidora::test {

inline boost::json::object cariJson(qint64 id, const QString &code, const QString &company,
                                    const QString &type = QStringLiteral("musteri"), bool active = true)
{
    boost::json::object o;
    o["id"] = id;
    o["cari_code"] = json::fromQString(code);
    o["cari_type"] = json::fromQString(type);
    o["company_name"] = json::fromQString(company);
    o["authorized_name"] = "";
    o["phone"] = "";
    o["email"] = "";
    o["tax_office"] = "";
    o["tax_number"] = "";
    o["city"] = "Konya";
    o["district"] = "Meram";
    o["address"] = "";
    o["notes"] = "";
    o["is_active"] = active;
    o["created_at"] = "2024-05-01T10:00:00Z";
    o["updated_at"] = "2024-05-01T10:00:00Z";
    return o;
}

class FakeCariBackend
{
public:
    explicit FakeCariBackend(FakeHttpServer &server)
        : m_server(server)
    {
        // The handler captures this, so it is only valid while this backend object lives.
        m_server.setHandler([this](const RecordedRequest &request) { return answer(request); });
    }

    boost::json::object &add(boost::json::object record)
    {
        // Keeps m_nextId above every seeded id. Adding ids 7 then 8 leaves it at 9, and adding 3
        // afterwards still leaves 9. A record without an integer id makes at() or as_int64()
        // throw.
        m_nextId = std::max<qint64>(m_nextId, record.at("id").as_int64() + 1);
        m_records.push_back(std::move(record));
        // The reference points into m_records, and the next push may move the array's storage.
        // Finish editing a record before adding another.
        return m_records.back().as_object();
    }

    boost::json::object *find(qint64 id)
    {
        for (auto &value : m_records) {
            if (value.as_object().at("id").as_int64() == id)
                return &value.as_object();
        }
        return nullptr;
    }

    qsizetype size() const { return static_cast<qsizetype>(m_records.size()); }

    // How many requests with this method and path the server got.
    int count(const QByteArray &method, const QString &path) const
    {
        // Both method and path must match exactly for a request to count.
        int n = 0;
        for (const auto &request : m_server.requests())
            n += request.method == method && request.path == path ? 1 : 0;
        return n;
    }

private:
    ScriptedResponse answer(const RecordedRequest &request)
    {
        // Only digits may follow the last slash. A path such as /api/caris/abc falls through to
        // the final 404.
        static const QRegularExpression one(QStringLiteral("^/api/caris/(\\d+)$"));
        if (request.path == QLatin1String("/api/caris")) {
            if (request.method == "GET") {
                boost::json::array list;
                // Iterating backwards lists the last-added record first: seeded ids 7 then 8 come
                // back as 8, 7.
                for (auto it = m_records.rbegin(); it != m_records.rend(); ++it)
                    list.push_back(*it);
                boost::json::object body;
                body["data"] = list;
                return ScriptedResponse::json(200, json::serialize(body));
            }
            if (request.method == "POST") {
                // The posted object is kept as sent, with only the id and time stamps set, so any
                // id in the body is replaced. A body that is not a JSON object makes as_object()
                // throw.
                boost::json::object record = json::parse(request.body).as_object();
                record["id"] = m_nextId++;
                record["created_at"] = "2024-06-01T09:00:00Z";
                record["updated_at"] = "2024-06-01T09:00:00Z";
                // Pushed as a copy because record is serialized again into the reply below.
                m_records.push_back(record);
                boost::json::object body;
                body["data"] = record;
                return ScriptedResponse::json(201, json::serialize(body));
            }
        }
        const auto match = one.match(request.path);
        if (match.hasMatch()) {
            const qint64 id = match.captured(1).toLongLong();
            boost::json::object *record = find(id);
            // A missing id answers 404 for every method, DELETE included.
            if (!record)
                return ScriptedResponse::json(404, R"({"message":"Cari bulunamadı."})");
            if (request.method == "GET")
                return ScriptedResponse::json(200, json::serialize(boost::json::object{{"data", *record}}));
            if (request.method == "POST") {
                // This is a shallow merge: each sent key overwrites or adds that key. A body
                // holding only is_active changes just that flag.
                const boost::json::object changes = json::parse(request.body).as_object();
                for (const auto &entry : changes)
                    (*record)[entry.key()] = entry.value();
                (*record)["updated_at"] = "2024-06-02T09:00:00Z";
                return ScriptedResponse::json(200, json::serialize(boost::json::object{{"data", *record}}));
            }
            if (request.method == "DELETE") {
                // find() has already shown the id exists, so one matching record is erased and the
                // loop stops.
                for (auto it = m_records.begin(); it != m_records.end(); ++it) {
                    if (it->as_object().at("id").as_int64() == id) {
                        m_records.erase(it);
                        break;
                    }
                }
                return ScriptedResponse::json(200, R"({"message":"Cari silindi."})");
            }
        }
        // Any other path or method, such as PUT on a record, ends here with an empty 404.
        return ScriptedResponse::json(404, "{}");
    }

    FakeHttpServer &m_server;
    boost::json::array m_records;
    qint64 m_nextId = 1;
};

} // namespace lidora::test
