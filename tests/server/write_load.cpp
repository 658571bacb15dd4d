/*
 * Drives concurrent write traffic against a running server during tests. The constructor logs in
 * as the demo user and creates four stocks and one cari, and sets m_ready only when every create
 * returns 201. start launches three threads, each with its own logged-in client, that post stock
 * movements, stock photos and work orders in loops until m_stop is set or three transport failures
 * occur in a row. Accepted movement and order ids go into mutex-guarded sets and photo successes
 * into a counter, while any other status is recorded as a refusal. waitForProgress, the
 * acknowledged getters and firstRefusal read this shared state while the writers run.
 */
#include "write_load.h"

#include "api_client.h"
#include "server_process.h"

#include <boost/json/object.hpp>

#include <array>
#include <chrono>

namespace lidora::test {

namespace {

// A writer ends after this many transport failures in a row (the server is gone).
constexpr int maxFailuresInRow = 3;

} // namespace

WriteLoad::WriteLoad(const ServerProcess &server) : m_server(server)
{
    ApiClient client(server);
    // Each failed step returns early and leaves m_ready false, so the writers' use of m_stocks
    // modulo its size depends on this setup having completed.
    if (!client.loginAsDemo())
        return;
    for (int i = 0; i < 4; ++i) {
        const ApiReply stock = client.post("/api/stocks", boost::json::object{{"name", "Yük Kalemi " + std::to_string(i)},
                                                                              {"unit", "KG"},
                                                                              {"quantity", 1000}});
        if (stock.status != 201)
            return;
        m_stocks.push_back(idOf(stock.data()));
    }
    const ApiReply cari = client.post("/api/caris", boost::json::object{{"cari_code", "CR-0901"},
                                                                        {"cari_type", "fason"},
                                                                        {"company_name", "Yük Fason"}});
    if (cari.status != 201)
        return;
    // The writeOrders thread sends this id as to_cari_id on every order.
    m_cari = idOf(cari.data());
    m_ready = true;
}

WriteLoad::~WriteLoad()
{
    stop();
}

void WriteLoad::start()
{
    // m_stop is cleared here so the load can run again after a previous stop.
    m_stop = false;
    m_threads.emplace_back([this] { writeMovements(); });
    m_threads.emplace_back([this] { writePhotos(); });
    m_threads.emplace_back([this] { writeOrders(); });
}

void WriteLoad::stop()
{
    // The loops check m_stop only between requests, so join waits for any request already in
    // flight to finish.
    m_stop = true;
    for (auto &thread : m_threads)
        thread.join();
    m_threads.clear();
}

bool WriteLoad::waitForProgress(int movements, int photos, int orders) const
{
    // All three counts are read under one lock, so a snapshot never mixes values from different
    // moments.
    const auto counts = [this] {
        std::lock_guard<std::mutex> guard(m_mutex);
        return std::array<int, 3>{static_cast<int>(m_movements.size()), m_photos.load(), static_cast<int>(m_orders.size())};
    };
    const auto start = counts();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto now = counts();
        // Progress is measured from the first snapshot. For example, 10 movements at start, 15 now
        // and 5 requested meets the movement target. The loop polls every 20 ms for up to 60 s.
        if (now[0] - start[0] >= movements && now[1] - start[1] >= photos && now[2] - start[2] >= orders)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

QSet<qint64> WriteLoad::acknowledgedMovements() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // The set is returned by value under the lock, so the caller can read it while writers keep
    // inserting.
    return m_movements;
}

QSet<qint64> WriteLoad::acknowledgedOrders() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_orders;
}

std::string WriteLoad::firstRefusal() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_firstRefusal;
}

void WriteLoad::refused(int status, const std::string &body)
{
    ++m_refusals;
    std::lock_guard<std::mutex> guard(m_mutex);
    // Only the first refusal's status and body are kept, and later ones are only counted.
    if (m_firstRefusal.empty())
        m_firstRefusal = std::to_string(status) + " " + body;
}

void WriteLoad::writeMovements()
{
    ApiClient client(m_server);
    if (!client.loginAsDemo())
        return;
    int failures = 0;
    for (std::size_t n = 0; !m_stop && failures < maxFailuresInRow; ++n) {
        const std::int64_t stock = m_stocks[n % m_stocks.size()];
        // Entries and smaller issues: the quantity never runs out.
        const bool entry = n % 3 != 2;
        const ApiReply reply = client.post("/api/stocks/" + std::to_string(stock) + "/movements",
                                           boost::json::object{{"type", entry ? "in" : "out"},
                                                               {"quantity", entry ? 1.25 : 1.5},
                                                               {"description", "Yük"}});
        // A status of 0 counts toward the run of transport failures, and any real reply resets
        // that run.
        if (reply.status == 0) {
            ++failures;
            continue;
        }
        failures = 0;
        if (reply.status == 201) {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_movements.insert(idOf(reply.data()));
        } else {
            refused(reply.status, reply.body);
        }
    }
}

void WriteLoad::writePhotos()
{
    ApiClient client(m_server);
    if (!client.loginAsDemo())
        return;
    int failures = 0;
    for (std::size_t n = 0; !m_stop && failures < maxFailuresInRow; ++n) {
        const std::int64_t stock = m_stocks[n % m_stocks.size()];
        // The image side cycles from 2 to 8 pixels, so upload sizes vary.
        const int side = 2 + static_cast<int>(n % 7);
        const ApiReply reply = client.postForm("/api/stocks/" + std::to_string(stock) + "/photo",
                                               {{"photo", tinyPng(side, side), "foto.png", "image/png"}});
        if (reply.status == 0) {
            ++failures;
            continue;
        }
        failures = 0;
        // A photo upload counts as accepted on 200, not 201, and only the count is kept.
        if (reply.status == 200)
            ++m_photos;
        else
            refused(reply.status, reply.body);
    }
}

void WriteLoad::writeOrders()
{
    ApiClient client(m_server);
    if (!client.loginAsDemo())
        return;
    int failures = 0;
    for (std::size_t n = 0; !m_stop && failures < maxFailuresInRow; ++n) {
        const std::int64_t stock = m_stocks[n % m_stocks.size()];
        // Plain form fields are sent with an empty filename and content type, and only the photo
        // part carries a file.
        const ApiReply reply = client.postForm("/api/work-orders",
                                               {{"stock_id", std::to_string(stock), "", ""},
                                                {"to_cari_id", std::to_string(m_cari), "", ""},
                                                {"initial_quantity", "0.5", "", ""},
                                                {"unit", "KG", "", ""},
                                                {"photo", tinyPng(3, 3), "rota.png", "image/png"}});
        if (reply.status == 0) {
            ++failures;
            continue;
        }
        failures = 0;
        if (reply.status == 201) {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_orders.insert(idOf(reply.data()));
        } else {
            refused(reply.status, reply.body);
        }
    }
}

} // namespace lidora::test
