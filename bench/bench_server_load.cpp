// Load on lidora-server over loopback: a server with 1,000 current accounts, 1,000 stock items and
// 1,000 work orders; a read mix (GET /api/caris and GET /api/work-orders) and then a write mix
// (movements and work order receipts on a few hot items) from many keep-alive connections.
// Prints requests per second, latency percentiles and status counts of each phase, then checks
// that every stock quantity equals the result of its movements.
//
// It runs on SQLite, and, given a PostgreSQL server (--postgres, or LIDORA_TEST_POSTGRES as
// scripts/postgres-temp prints it), on a new database there with one server process and with two
// (the connections spread over both), and ends with the figures side by side.
//
//   bench_server_load [--server PATH] [--seconds N] [--connections N] [--postgres ADDRESS]
#include <boost/json.hpp>

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Result of one request as `request` returns it; a default-built Answer, with status 0 and an
// empty body, is what comes back when neither attempt got an answer.
struct Answer
{
    int status = 0; // 0: no answer (connection failed)
    std::string body;
};

// One keep-alive HTTP/1.1 connection to the server.
class Connection
{
public:
    // Connects at once; if that fails `m_fd` stays -1, and the first `request` tries to open the
    // connection again before sending.
    explicit Connection(int port) : m_port(port) { open(); }
    ~Connection() { closeSocket(); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Like the desktop client's network stack, the connection accepts gzip-compressed answers.
    bool gzip = false;

    // Builds the whole request text once, sends it and reads exactly one answer. The two attempts
    // cover a kept-alive socket that the server has closed in the meantime. If both fail, the
    // caller gets status 0, which `report` counts as failed.
    Answer request(const std::string &method, const std::string &path, const std::string &token,
                   const std::string &body = {})
    {
        std::string text = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: application/json\r\n";
        if (gzip)
            text += "Accept-Encoding: gzip, deflate\r\n";
        if (!token.empty())
            text += "Authorization: Bearer " + token + "\r\n";
        // A POST always carries Content-Length, even with no body. For example, POST .../complete
        // sends "Content-Length: 0", so the server does not wait for body bytes that never come.
        if (!body.empty() || method == "POST")
            text += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
        text += "\r\n" + body;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (m_fd < 0)
                open();
            // `m_fd` is still -1 here when `open` could not connect, and the attempt is then spent
            // without sending.
            if (m_fd >= 0 && sendAll(text)) {
                Answer answer;
                if (readAnswer(answer))
                    return answer;
            }
            closeSocket(); // the server closed a kept-alive connection: once more on a new one
        }
        return {};
    }

private:
    // Opens a loopback TCP connection to `m_port` and leaves `m_fd` at -1 on failure. TCP_NODELAY
    // sends each small request at once instead of holding it back under Nagle's algorithm, which
    // would inflate the measured latencies.
    void open()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(m_port));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            closeSocket();
            return;
        }
        const int on = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // Bytes left over from an earlier socket must not be read as the start of an answer on the
        // new one.
        m_buffer.clear();
    }

    void closeSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_buffer.clear();
    }

    // `send` may write only part of the text, so it loops until every byte has gone. MSG_NOSIGNAL
    // turns a write to a socket the peer has closed into an error return instead of a SIGPIPE that
    // would end the process.
    bool sendAll(const std::string &text)
    {
        std::size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t n = ::send(m_fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // One `recv` of up to 64 KiB, appended to `m_buffer`. It returns false on end of stream (0) or
    // on an error, and both make the caller give up on this socket.
    bool fill()
    {
        char chunk[64 * 1024];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        m_buffer.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    // Waits for the blank line that ends the header, then for Content-Length body bytes. It
    // removes only this answer from `m_buffer` and keeps any bytes after it for the next answer on
    // the same connection.
    bool readAnswer(Answer &answer)
    {
        std::size_t headEnd;
        while ((headEnd = m_buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!fill())
                return false;
        }
        const std::string head = m_buffer.substr(0, headEnd);
        // The status code starts at offset 9, just after "HTTP/1.1 ". For example, "HTTP/1.1 201
        // Created" gives 201.
        answer.status = std::atoi(head.c_str() + 9);
        std::string lower = head;
        // Header names are matched case-insensitively by searching this lower-cased copy; values
        // are still read from `head`.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        // Without a Content-Length header the body is taken to be empty.
        std::size_t length = 0;
        if (const auto at = lower.find("content-length:"); at != std::string::npos)
            length = std::strtoul(head.c_str() + at + 15, nullptr, 10);
        const bool closing = lower.find("connection: close") != std::string::npos;
        // The body ends at headEnd + 4 + length. For example, headEnd 100 and length 500 need 604
        // buffered bytes.
        while (m_buffer.size() < headEnd + 4 + length) {
            if (!fill())
                return false;
        }
        answer.body = m_buffer.substr(headEnd + 4, length);
        m_buffer.erase(0, headEnd + 4 + length);
        // After "Connection: close" the socket is dropped, so the next `request` opens a new one.
        if (closing)
            closeSocket();
        return true;
    }

    int m_port;
    // -1 whenever there is no open socket; `request` tests it to decide whether to reconnect.
    int m_fd = -1;
    // Received bytes not yet consumed by `readAnswer`.
    std::string m_buffer;
};

// A pid of -1 and a port of 0, the defaults, are what a failed `startServer` returns; callers test
// `port <= 0`.
struct Server
{
    pid_t pid = -1;
    int port = 0;
};

// Forks and execs the server binary with port 0, with the child's stdout sent into a pipe and its
// stderr to /dev/null. The parent reads stdout until a complete line holding "LISTENING " has
// arrived and takes its port from that line. On a pipe failure, or end of output without such a
// line, it returns the default Server.
Server startServer(const std::string &binary, const std::filesystem::path &dataDir, const std::string &password,
                   const std::string &database)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    Server server;
    server.pid = fork();
    if (server.pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        const int devNull = ::open("/dev/null", O_WRONLY);
        dup2(devNull, 2); // the per-request log would cost more than the requests
        std::vector<std::string> arguments{binary, "--port", "0", "--data", dataDir.string(), "--seed-demo",
                                           "--demo-password", password};
        if (!database.empty()) {
            arguments.push_back("--database");
            arguments.push_back(database);
        }
        std::vector<char *> argv;
        for (auto &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only if `execv` failed; the parent then reads end of file and returns port 0.
        _exit(127);
    }
    // Closing the parent's copy of the write end lets `read` return 0 once the child exits or
    // closes its stdout.
    close(out[1]);
    std::string text;
    char chunk[256];
    ssize_t n;
    // Reads until a newline follows "LISTENING ", so the port's digits cannot be cut off
    // mid-chunk.
    while (text.find("LISTENING ") == std::string::npos || text.find('\n', text.find("LISTENING ")) == std::string::npos) {
        n = read(out[0], chunk, sizeof chunk);
        if (n <= 0)
            break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    close(out[0]);
    const auto at = text.find("LISTENING ");
    if (at == std::string::npos)
        return {};
    const auto colon = text.find(':', at);
    // The number after the first ':' following "LISTENING " is the port; a line such as "LISTENING
    // host:5123" gives 5123.
    server.port = std::atoi(text.c_str() + colon + 1);
    return server;
}

// Filled by one thread each: one latency per request or write step, and a count per status, with 0
// meaning no answer.
struct Stats
{
    std::vector<double> latenciesMs;
    std::map<int, long> statuses;
};

struct Figures
{
    double perSecond = 0;
    double p50 = 0;
    double p99 = 0;
    long failed = 0; // answers other than 2xx and 422
};

// Merges the threads' stats, sorts the latencies and prints throughput, nearest-rank percentiles,
// the maximum and the status counts, plus the load average when available.
Figures report(const char *name, std::vector<Stats> &perThread, double seconds)
{
    Stats all;
    for (auto &stats : perThread) {
        all.latenciesMs.insert(all.latenciesMs.end(), stats.latenciesMs.begin(), stats.latenciesMs.end());
        for (const auto &[status, count] : stats.statuses)
            all.statuses[status] += count;
    }
    std::sort(all.latenciesMs.begin(), all.latenciesMs.end());
    const auto percentile = [&](double p) {
        if (all.latenciesMs.empty())
            return 0.0;
        // Nearest rank: with 1000 samples, p = 0.99 gives ceil(990) - 1 = 989, the 990th smallest
        // value, and p = 0.50 gives index 499. `min` keeps the index inside the vector.
        const auto index = static_cast<std::size_t>(std::ceil(p * static_cast<double>(all.latenciesMs.size()))) - 1;
        return all.latenciesMs[std::min(index, all.latenciesMs.size() - 1)];
    };
    std::printf("%-10s %8zu requests in %.1f s: %8.0f req/s  p50 %6.2f ms  p99 %6.2f ms  max %7.2f ms  statuses:",
                name, all.latenciesMs.size(), seconds, static_cast<double>(all.latenciesMs.size()) / seconds,
                percentile(0.50), percentile(0.99), all.latenciesMs.empty() ? 0.0 : all.latenciesMs.back());
    Figures figures{static_cast<double>(all.latenciesMs.size()) / seconds, percentile(0.50), percentile(0.99), 0};
    for (const auto &[status, count] : all.statuses) {
        std::printf(" %d x%ld", status, count);
        // Status 0, meaning no answer, counts as failed here too; only 2xx and 422 do not.
        if ((status < 200 || status >= 300) && status != 422)
            figures.failed += count;
    }
    double load[3] = {0, 0, 0};
    // `getloadavg` returns how many samples it filled, or -1, in which case the load part is left
    // out.
    if (getloadavg(load, 3) > 0)
        std::printf("  load average %.2f %.2f %.2f", load[0], load[1], load[2]);
    std::printf("\n");
    return figures;
}

// Runs `step` on `connections` threads for `seconds`, each with its own connection (to the
// servers in turn).
template<typename Step>
Figures runPhase(const char *name, const std::vector<int> &ports, int connections, double seconds, Step step)
{
    // Each thread writes only its own Stats entry, so no lock is needed; they are read only after
    // every join.
    std::vector<Stats> stats(static_cast<std::size_t>(connections));
    std::vector<std::thread> threads;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    const auto started = Clock::now();
    for (int t = 0; t < connections; ++t) {
        threads.emplace_back([&, t] {
            // Thread t uses port t mod the number of servers. With two servers, even threads go to
            // the first and odd threads to the second.
            Connection connection(ports[static_cast<std::size_t>(t) % ports.size()]);
            connection.gzip = true;
            // A fixed, distinct seed per thread: t = 0 gives 1 and t = 1 gives 7920, so runs are
            // repeatable.
            std::mt19937 random(static_cast<unsigned>(t) * 7919u + 1);
            Stats &mine = stats[static_cast<std::size_t>(t)];
            // A request started just before `end` still finishes, so the phase can overrun. For
            // that reason `report` divides by the measured time and not by `seconds`.
            for (long i = 0; Clock::now() < end; ++i) {
                const auto before = Clock::now();
                const int status = step(connection, random, i);
                // The latency covers the whole step, including a reconnect and a retry inside
                // `request`.
                mine.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
                ++mine.statuses[status];
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    return report(name, stats, std::chrono::duration<double>(Clock::now() - started).count());
}

std::string json(const boost::json::value &value)
{
    return boost::json::serialize(value);
}

// Returns `data.id` from a created record, or -1 when the body is not a JSON object with `data`.
// The setup counts those -1 values as failures.
std::int64_t idFrom(const Answer &answer)
{
    boost::system::error_code error;
    const auto value = boost::json::parse(answer.body, error);
    if (error || !value.is_object() || !value.as_object().contains("data"))
        return -1;
    return value.at("data").at("id").as_int64();
}

// A new database on the PostgreSQL server of `admin` (its address with the new name), or "".
std::string createDatabase(const std::string &admin, const std::string &name)
{
    PGconn *connection = PQconnectdb(admin.c_str());
    std::string address;
    if (PQstatus(connection) == CONNECTION_OK) {
        // The name is made of letters, digits and '_' by the caller.
        PGresult *result = PQexec(connection, ("CREATE DATABASE " + name + " TEMPLATE template0 ENCODING 'UTF8'").c_str());
        if (PQresultStatus(result) == PGRES_COMMAND_OK) {
            const auto query = admin.find('?');
            const auto slash = admin.rfind('/', query);
            if (slash != std::string::npos && slash > admin.find("://") + 2)
                address = admin.substr(0, slash + 1) + name + (query == std::string::npos ? "" : admin.substr(query));
        } else {
            std::fprintf(stderr, "cannot create %s: %s", name.c_str(), PQerrorMessage(connection));
        }
        PQclear(result);
    } else {
        std::fprintf(stderr, "cannot reach PostgreSQL: %s", PQerrorMessage(connection));
    }
    PQfinish(connection);
    return address;
}

// WITH (FORCE) ends any sessions still open on the database so that the drop goes through; errors
// are ignored.
void dropDatabase(const std::string &admin, const std::string &name)
{
    PGconn *connection = PQconnectdb(admin.c_str());
    if (PQstatus(connection) == CONNECTION_OK)
        PQclear(PQexec(connection, ("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)").c_str()));
    PQfinish(connection);
}

struct Outcome
{
    std::string name;
    Figures read;
    Figures write;
    int mismatches = -1;
};

// One run: `processes` servers on one database (SQLite when `database` is empty), the records
// made through the first, the read and write mixes over all of them, and the ledger check.
std::optional<Outcome> runSetup(const std::string &name, const std::string &binary, const std::string &database,
                                int processes, int connections, double seconds)
{
    // Named after this process's id, so that two runs at once use different directories. It is
    // removed before starting and again by `stopAll`.
    const auto dataDir = std::filesystem::temp_directory_path() / ("lidora-load-" + std::to_string(getpid()));
    std::filesystem::remove_all(dataDir);
    const std::string password = "yuk-testi-sifresi";
    std::vector<Server> servers;
    std::vector<int> ports;
    // Waits for each server after SIGTERM, so it has exited before its data directory is removed
    // and no zombie processes remain.
    const auto stopAll = [&] {
        for (const Server &server : servers) {
            kill(server.pid, SIGTERM);
            waitpid(server.pid, nullptr, 0);
        }
        std::filesystem::remove_all(dataDir);
    };
    for (int i = 0; i < processes; ++i) {
        const Server server = startServer(binary, dataDir, password, database);
        if (server.port <= 0) {
            std::fprintf(stderr, "cannot start %s\n", binary.c_str());
            stopAll();
            return std::nullopt;
        }
        servers.push_back(server);
        ports.push_back(server.port);
    }
    std::printf("\n== %s: %d connections, %.0f s per phase\n", name.c_str(), connections, seconds);
    // All setup requests and the ledger check go through the first server; only the two mixes
    // spread over every port.
    const int port = ports.front();
    std::string token;
    std::vector<std::int64_t> caris, stocks, orders;
    {
        Connection setup(port);
        const Answer login = setup.request("POST", "/api/login", {},
                                           json({{"email", "demo@orvessa.com.tr"}, {"password", password}}));
        token = std::string(boost::json::parse(login.body).at("token").as_string());

        const auto started = Clock::now();
        // Each round makes one account and one stock item with the same code; for example, i = 7
        // gives "YK-0007", and every fifth account (i % 5 == 0) gets the first type.
        for (int i = 0; i < 1000; ++i) {
            char code[32];
            std::snprintf(code, sizeof code, "YK-%04d", i);
            caris.push_back(idFrom(setup.request("POST", "/api/caris", token,
                                                 json({{"cari_code", code},
                                                       {"cari_type", i % 5 == 0 ? "musteri" : "fason"},
                                                       {"company_name", std::string("Yük Firması ") + code},
                                                       {"authorized_name", "Yetkili Kişi"},
                                                       {"phone", "0212 555 00 00"},
                                                       {"city", "İstanbul"},
                                                       {"district", "Tuzla"}}))));
            stocks.push_back(idFrom(setup.request(
                "POST", "/api/stocks", token,
                json({{"name", std::string("Yük Ürünü ") + code}, {"unit", "KG"}, {"quantity", 1000000}}))));
        }
        // Work order i joins stock item i and account i. A -1 id from a failed create is sent as
        // it is.
        for (int i = 0; i < 1000; ++i) {
            orders.push_back(idFrom(setup.request(
                "POST", "/api/work-orders", token,
                json({{"stock_id", stocks[static_cast<std::size_t>(i)]},
                      {"to_cari_id", caris[static_cast<std::size_t>(i)]},
                      {"initial_quantity", 10},
                      {"unit", "KG"},
                      {"description", "Yük testi iş emri"}}))));
        }
        const auto bad = std::count(caris.begin(), caris.end(), -1) + std::count(stocks.begin(), stocks.end(), -1)
                         + std::count(orders.begin(), orders.end(), -1);
        std::printf("setup: 1000 accounts, 1000 stock items, 1000 work orders in %.1f s (%ld failed)\n",
                    std::chrono::duration<double>(Clock::now() - started).count(), static_cast<long>(bad));
        // The plain and the gzip answers are read as raw bytes with no decompression, so the two
        // body sizes compare what went over the socket.
        const Answer caris = setup.request("GET", "/api/caris", token);
        const Answer list = setup.request("GET", "/api/work-orders", token);
        setup.gzip = true;
        const Answer carisPacked = setup.request("GET", "/api/caris", token);
        const Answer listPacked = setup.request("GET", "/api/work-orders", token);
        std::printf("answer sizes: /api/caris %zu bytes (%zu sent with gzip), /api/work-orders %zu bytes (%zu)\n",
                    caris.body.size(), carisPacked.body.size(), list.body.size(), listPacked.body.size());
    }

    Outcome outcome;
    outcome.name = name;
    // Each thread alternates by its own counter: even requests list accounts and odd ones list
    // work orders.
    outcome.read = runPhase("read mix", ports, connections, seconds, [&](Connection &c, std::mt19937 &, long i) {
        return c.request("GET", i % 2 == 0 ? "/api/caris" : "/api/work-orders", token).status;
    });

    // Hot items: the first four stock items take every write.
    const std::vector<std::int64_t> hot(stocks.begin(), stocks.begin() + 4);
    // `kind` 0–3 adds 3, 4–7 takes out 2.5 and 8–9 runs a work order, roughly 40/40/20. A work
    // order is one latency sample spanning up to three requests.
    outcome.write = runPhase("write mix", ports, connections, seconds, [&](Connection &c, std::mt19937 &random, long) {
        const std::int64_t stock = hot[random() % hot.size()];
        const std::string movements = "/api/stocks/" + std::to_string(stock) + "/movements";
        const unsigned kind = random() % 10;
        if (kind < 4)
            return c.request("POST", movements, token, json({{"type", "in"}, {"quantity", 3}})).status;
        if (kind < 8)
            return c.request("POST", movements, token, json({{"type", "out"}, {"quantity", 2.5}})).status;
        // A work order on the hot item: issued, received back with a loss, completed.
        const Answer created = c.request("POST", "/api/work-orders", token,
                                         json({{"stock_id", stock},
                                               {"to_cari_id", caris[0]},
                                               {"initial_quantity", 4},
                                               {"unit", "KG"}}));
        // A status other than 201 ends the step and is recorded as its status.
        if (created.status != 201)
            return created.status;
        const auto order = boost::json::parse(created.body).at("data");
        const std::string path = "/api/work-orders/" + std::to_string(order.at("id").as_int64());
        // The receive step goes to the first step of the new order's `steps` array.
        const std::string step = std::to_string(order.at("steps").as_array()[0].at("id").as_int64());
        const Answer received = c.request("POST", path + "/steps/" + step + "/receive", token,
                                          json({{"received_quantity", 3.5}, {"waste_quantity", 0.5}}));
        if (received.status != 200)
            return received.status;
        return c.request("POST", path + "/complete", token).status;
    });

    // Every stock quantity must equal the result of its movements, applied in order.
    {
        Connection check(port);
        int mismatches = 0;
        for (const std::int64_t stock : stocks) {
            const std::string base = "/api/stocks/" + std::to_string(stock);
            const auto item = boost::json::parse(check.request("GET", base, token).body).at("data");
            auto list = boost::json::parse(check.request("GET", base + "/movements", token).body).at("data").as_array();
            // Sorting by id replays the movements in the order they were created, which matters
            // because a movement that is neither "in" nor "out" sets the quantity outright.
            std::sort(list.begin(), list.end(),
                      [](const auto &a, const auto &b) { return a.at("id").as_int64() < b.at("id").as_int64(); });
            double quantity = 0;
            for (const auto &movement : list) {
                const std::string type(movement.at("type").as_string());
                const double amount = movement.at("quantity").to_number<double>();
                quantity = type == "in" ? quantity + amount : type == "out" ? quantity - amount : amount;
                // Rounding to six decimals after each movement stops binary floating-point error
                // from building up over thousands of 2.5 and 3.5 steps.
                quantity = std::round(quantity * 1e6) / 1e6;
            }
            // A difference above 1e-6 from the stored quantity counts the item as one mismatch.
            if (std::fabs(quantity - item.at("quantity").to_number<double>()) > 1e-6)
                ++mismatches;
        }
        std::printf("ledger check: %d of %zu stock quantities differ from the sum of their movements\n",
                    mismatches, stocks.size());
        outcome.mismatches = mismatches;
    }

    stopAll();
    return outcome;
}

} // namespace

// Runs SQLite first and then, when an address is given, PostgreSQL with one and then two server
// processes. It returns 1 as soon as any run cannot start, and ends with the side-by-side table.
int main(int argc, char **argv)
{
    // One line at a time, also into a file or pipe: a watcher sees each phase begin.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string binary = LIDORA_SERVER_BINARY;
    double seconds = 30;
    int connections = 32;
    const char *fromEnvironment = std::getenv("LIDORA_TEST_POSTGRES");
    std::string postgres = fromEnvironment ? fromEnvironment : "";
    // Arguments are read as name/value pairs. An unknown name is skipped together with its value,
    // and a last name without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--server")
            binary = argv[i + 1];
        else if (name == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else if (name == "--connections")
            connections = std::atoi(argv[i + 1]);
        else if (name == "--postgres")
            postgres = argv[i + 1];
    }
    std::printf("server %s\n", binary.c_str());

    std::vector<Outcome> outcomes;
    if (auto outcome = runSetup("SQLite, 1 process", binary, {}, 1, connections, seconds))
        outcomes.push_back(*outcome);
    else
        return 1;
    if (!postgres.empty()) {
        for (const int processes : {1, 2}) {
            // The pid and the process count make the name unique, for example
            // "lidora_load_4242_2", and it uses only the letters, digits and '_' that
            // `createDatabase` relies on.
            const std::string name = "lidora_load_" + std::to_string(getpid()) + "_" + std::to_string(processes);
            const std::string database = createDatabase(postgres, name);
            if (database.empty())
                return 1;
            auto outcome = runSetup("PostgreSQL, " + std::to_string(processes) + (processes == 1 ? " process" : " processes"),
                                    binary, database, processes, connections, seconds);
            // The database is dropped before the outcome is checked, so a failed run removes it as
            // well.
            dropDatabase(postgres, name);
            if (!outcome)
                return 1;
            outcomes.push_back(*outcome);
        }
    } else {
        std::printf("\n(no PostgreSQL given: --postgres ADDRESS or LIDORA_TEST_POSTGRES)\n");
    }

    std::printf("\n%-26s %28s   %28s   %s\n", "", "read mix", "write mix", "ledger");
    std::printf("%-26s %10s %8s %8s   %10s %8s %8s   %s\n", "", "req/s", "p50 ms", "p99 ms", "req/s", "p50 ms",
                "p99 ms", "mismatches");
    for (const Outcome &outcome : outcomes) {
        // The note is added when either mix saw an answer that `report` counted as failed.
        std::printf("%-26s %10.0f %8.2f %8.2f   %10.0f %8.2f %8.2f   %d%s\n", outcome.name.c_str(), outcome.read.perSecond,
                    outcome.read.p50, outcome.read.p99, outcome.write.perSecond, outcome.write.p50, outcome.write.p99,
                    outcome.mismatches,
                    outcome.read.failed + outcome.write.failed > 0 ? "  (some answers failed)" : "");
    }
    return 0;
}
