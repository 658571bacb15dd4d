#pragma once

#include <QSet>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lidora::test {

class ServerProcess;

// Writes without pause to a running server from three connections until stopped (or until the
// server is gone): stock movements on a few items, new photos for those items (each replacing
// and removing the previous one) and work orders with a photo. Keeps the ids of the writes that
// got a 2xx answer.
class WriteLoad
{
public:
    // Logs in as the demo user and makes the items and the account the orders go to.
    explicit WriteLoad(const ServerProcess &server);
    ~WriteLoad();
    WriteLoad(const WriteLoad &) = delete;
    WriteLoad &operator=(const WriteLoad &) = delete;

    bool isReady() const { return m_ready; }
    void start();
    // Stops the writers and waits for them.
    void stop();

    // Waits (up to 60 s) until at least this many more movements, photos and orders were
    // acknowledged than when it was called; false when the writers could not get that far.
    bool waitForProgress(int movements, int photos, int orders) const;

    QSet<qint64> acknowledgedMovements() const;
    QSet<qint64> acknowledgedOrders() const;
    int acknowledgedPhotos() const { return m_photos.load(); }
    // Answers other than 2xx while the server was up (transport failures do not count).
    int refusals() const { return m_refusals.load(); }
    std::string firstRefusal() const;

private:
    void writeMovements();
    void writePhotos();
    void writeOrders();
    void refused(int status, const std::string &body);

    const ServerProcess &m_server;
    bool m_ready = false;
    std::vector<std::int64_t> m_stocks;
    std::int64_t m_cari = 0;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
    mutable std::mutex m_mutex;
    QSet<qint64> m_movements;
    QSet<qint64> m_orders;
    std::string m_firstRefusal;
    std::atomic<int> m_photos{0};
    std::atomic<int> m_refusals{0};
};

} // namespace lidora::test
