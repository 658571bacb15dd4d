/*
 * Keeps stock records in a JSON array and each item's movements in a map keyed by stock id, and
 * answers every request the FakeHttpServer passes to the handler installed by the constructor.
 * Listing returns items newest first, and creating assigns the next id plus a zero-padded "STK-"
 * code. Paths for a single item go through one regular expression that splits them into the item
 * itself, its photo and its movements. Each added or deleted movement recomputes the item's
 * quantity by replaying that item's movements in order. Tests seed data with add and addMovement
 * and read back request counts by method and path.
 */
#pragma once

// A small in-memory "/api/stocks" back-end on top of FakeHttpServer, for the notifier and screen
// tests: items (create, update, delete, photo upload and removal) and their movements (list, record,
// delete), with the quantity following the movements like the real server. A test scripts one
// failing answer with FakeHttpServer::enqueue (queued answers win over this handler).

#include "core/utils/json.h"
#include "fake_http_server.h"

#include <QRegularExpression>

#include <boost/json.hpp>

#include <map>

namespace lidora::test {

// Builds a record in the server's field layout with fixed prices, unit and timestamps; an empty
// photoPath becomes JSON null, not an empty string.
inline boost::json::object stockJson(qint64 id, const QString &code, const QString &name, double quantity = 0,
                                     bool active = true, const QString &photoPath = QString())
{
    boost::json::object o;
    o["id"] = id;
    o["stock_code"] = json::fromQString(code);
    o["name"] = json::fromQString(name);
    o["unit"] = "ADET";
    o["quantity"] = quantity;
    o["purchase_price"] = 10.0;
    o["sale_price"] = 12.5;
    o["barcode"] = "";
    o["description"] = "";
    o["photo_path"] = photoPath.isEmpty() ? boost::json::value(nullptr) : boost::json::value(json::fromQString(photoPath));
    o["is_active"] = active;
    o["created_at"] = "2025-01-01T10:00:00Z";
    o["updated_at"] = "2025-01-01T10:00:00Z";
    return o;
}

class FakeStockBackend
{
public:
    explicit FakeStockBackend(FakeHttpServer &server)
        : m_server(server)
    {
        // The handler captures this, so the backend has to stay alive while the server can still
        // answer requests.
        m_server.setHandler([this](const RecordedRequest &request) { return answer(request); });
    }

    // Raises m_nextId past the added record's id so items created later by POST never reuse it:
    // adding id 7 while m_nextId is 1 makes the next created item 8. The record must carry an
    // integer "id", or at() throws; the returned reference points into m_records and lasts only
    // until the array grows.
    boost::json::object &add(boost::json::object record)
    {
        m_nextId = std::max<qint64>(m_nextId, record.at("id").as_int64() + 1);
        m_records.push_back(std::move(record));
        return m_records.back().as_object();
    }

    // Linear search by id; nullptr when no record has it.
    boost::json::object *find(qint64 id)
    {
        for (auto &value : m_records) {
            if (value.as_object().at("id").as_int64() == id)
                return &value.as_object();
        }
        return nullptr;
    }

    void addMovement(qint64 stockId, boost::json::object movement) { m_movements[stockId].push_back(std::move(movement)); }
    // operator[] creates an empty list for an id that has none yet, so this never fails.
    const boost::json::array &movements(qint64 stockId) { return m_movements[stockId]; }

    // Counts over every request the server recorded, including those answered from its queue
    // instead of by this handler.
    int count(const QByteArray &method, const QString &path) const
    {
        int n = 0;
        for (const auto &request : m_server.requests())
            n += request.method == method && request.path == path ? 1 : 0;
        return n;
    }

private:
    // Wraps the value as {"data": value}, the envelope the real list and detail answers use.
    static ScriptedResponse data(int status, const boost::json::value &value)
    {
        return ScriptedResponse::json(status, json::serialize(boost::json::object{{"data", value}}));
    }

    // Replays the movements in stored order: "in" adds, "out" subtracts, any other type sets the
    // quantity outright. Example: in 10, out 3, adjustment 5, in 2 gives 10, 7, 5, then 7.
    double recalculated(qint64 stockId)
    {
        double quantity = 0;
        for (const auto &value : m_movements[stockId]) {
            const auto &movement = value.as_object();
            const double amount = movement.at("quantity").to_number<double>();
            const auto type = movement.at("type").as_string();
            if (type == "in")
                quantity += amount;
            else if (type == "out")
                quantity -= amount;
            else
                quantity = amount;
        }
        return quantity;
    }

    ScriptedResponse answer(const RecordedRequest &request)
    {
        // Group 1 is the item id, group 2 everything after it, group 5 a movement id.
        // "/api/stocks/4" leaves group 2 empty, "/api/stocks/4/photo/delete" gives
        // "/photo/delete", and "/api/stocks/4/movements/31/delete" gives 31 in group 5.
        static const QRegularExpression one(QStringLiteral("^/api/stocks/(\\d+)(/photo(/delete)?|/movements(/(\\d+)(/delete)?)?)?$"));
        if (request.path == QLatin1String("/api/stocks")) {
            if (request.method == "GET") {
                boost::json::array list;
                // Walked backwards so the most recently added or created item is listed first.
                for (auto it = m_records.rbegin(); it != m_records.rend(); ++it)
                    list.push_back(*it);
                return data(200, list);
            }
            // The body becomes the record, but id, code and photo path are always set here; id 12
            // gets the code "STK-0012".
            if (request.method == "POST") {
                boost::json::object record = json::parse(request.body).as_object();
                const qint64 id = m_nextId++;
                record["id"] = id;
                record["stock_code"] = json::fromQString(QStringLiteral("STK-%1").arg(id, 4, 10, QLatin1Char('0')));
                record["photo_path"] = nullptr;
                record["created_at"] = "2025-06-01T09:00:00Z";
                m_records.push_back(record);
                return data(201, record);
            }
        }
        const auto match = one.match(request.path);
        // Any other method on the bare list path also ends here, because the pattern needs an item
        // id.
        if (!match.hasMatch())
            return ScriptedResponse::json(404, "{}");
        const qint64 id = match.captured(1).toLongLong();
        boost::json::object *record = find(id);
        // The item is looked up before the rest of the path is examined, so photo and movement
        // requests for an unknown item get this 404 too.
        if (!record)
            return ScriptedResponse::json(404, R"({"message":"Stok bulunamadı."})");
        const QString rest = match.captured(2);
        if (rest.isEmpty()) {
            if (request.method == "GET")
                return data(200, *record);
            if (request.method == "POST") {
                // Only the keys present in the body are overwritten; fields not sent keep their
                // stored values.
                const boost::json::value changes = json::parse(request.body);
                for (const auto &entry : changes.as_object())
                    (*record)[entry.key()] = entry.value();
                return data(200, *record);
            }
            if (request.method == "DELETE") {
                for (auto it = m_records.begin(); it != m_records.end(); ++it) {
                    if (it->as_object().at("id").as_int64() == id) {
                        m_records.erase(it);
                        break;
                    }
                }
                return ScriptedResponse::json(200, R"({"message":"Stok silindi."})");
            }
        }
        // A POST to "/photo" sets a new path from a counter shared by all items, so the second
        // upload anywhere gives "photo-2"; any other request under "/photo", including POST
        // ".../photo/delete", clears the photo.
        if (rest.startsWith(QLatin1String("/photo"))) {
            if (request.method == "POST" && rest == QLatin1String("/photo")) {
                ++m_photoVersion;
                (*record)["photo_path"] = json::fromQString(QStringLiteral("stocks/%1/photo-%2.jpg").arg(id).arg(m_photoVersion));
                return data(200, *record);
            }
            (*record)["photo_path"] = nullptr;
            return ScriptedResponse::json(200, R"({"message":"Fotoğraf silindi."})");
        }
        // Movements.
        if (match.captured(5).isEmpty()) {
            if (request.method == "GET")
                return data(200, m_movements[id]);
            boost::json::object movement = json::parse(request.body).as_object();
            movement["id"] = m_nextMovementId++;
            movement["stock_id"] = id;
            movement["created_at"] = "2025-03-05T06:07:00Z";
            m_movements[id].push_back(movement);
            (*record)["quantity"] = recalculated(id);
            return data(201, movement);
        }
        // Every request that reaches this point removes the movement with that id, whatever its
        // method, so both DELETE and the POST ".../delete" form are served.
        const qint64 movementId = match.captured(5).toLongLong();
        auto &list = m_movements[id];
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->as_object().at("id").as_int64() == movementId) {
                list.erase(it);
                (*record)["quantity"] = recalculated(id);
                return ScriptedResponse::json(200, R"({"message":"Silindi."})");
            }
        }
        return ScriptedResponse::json(404, R"({"message":"Hareket bulunamadı."})");
    }

    FakeHttpServer &m_server;
    boost::json::array m_records;
    std::map<qint64, boost::json::array> m_movements;
    qint64 m_nextId = 1;
    qint64 m_nextMovementId = 1;
    int m_photoVersion = 0;
};

} // namespace lidora::test
