// lidora-server: the companion back-end of the Lidora client.
#include "access_log.h"
#include "admin_commands.h"
#include "api.h"
#include "connection_guard.h"
#include "database.h"
#include "demo_seed.h"
#include "listen_backlog.h"
#include "options.h"
#include "routes.h"
#include "schema.h"
#include "storage.h"

#include <httplib.h>
#include <sodium.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

using namespace lidora::server;

namespace {

std::string hostForAddress(const std::string &host, int port)
{
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

int run(const Options &options)
{
    AccessLog accessLog(options.accessLog);
    std::filesystem::create_directories(options.dataDir);
    // Without --database, the records go to lidora.sqlite3 in the data folder. With it, they go to
    // PostgreSQL, and Storage still uses the data folder.
    std::unique_ptr<Database> database =
        options.database.empty() ? std::make_unique<Database>((options.dataDir / "lidora.sqlite3").string())
                                 : std::make_unique<Database>(Database::PostgresTag{}, options.database);
    Database &db = *database;
    // The schema has to exist before the demo seeding and before the Api is built on this
    // database.
    createSchema(db);
    Storage storage(options.dataDir);

    // The DEMO_EMAIL line is flushed at once, so a process reading standard output sees it before
    // the LISTENING line.
    if (options.seedDemo) {
        seedDemo(db, storage, options.demoPassword);
        std::printf("DEMO_EMAIL %s\n", demoEmail);
        std::fflush(stdout);
    }

    // HTTPS is chosen by the certificate alone; parseOptions has already refused a certificate
    // given without a key.
    const bool tls = !options.tlsCert.empty();
    ConnectionLimits limits;
    limits.headerTimeout = std::chrono::seconds(options.headerTimeoutSeconds);
    limits.bodyTimeout = std::chrono::seconds(options.bodyTimeoutSeconds);
    limits.bodyIdle = std::chrono::seconds(options.bodyIdleSeconds);
    limits.connectionsPerAddress = options.connectionsPerAddress;
    // The raw pointer is used for the hooks set below, while the unique_ptr stays the owner that
    // the signal thread reaches through.
    auto server = std::make_unique<GuardedServer>(limits, options.workers);
    GuardedServer *guarded = server.get();
    if (tls) {
        std::string error;
        auto context = createTlsContext(options.tlsCert, options.tlsKey, error);
        if (!context) {
            std::fprintf(stderr, "lidora-server: %s\n", error.c_str());
            return 1;
        }
        server->setTls(std::move(context));
    }

    // SIGINT/SIGTERM/SIGHUP are taken by one thread; every other thread (the HTTP workers
    // started later) inherits the blocked mask. A stop signal closes the listening socket at
    // once (new connections are refused) and lets the requests in progress finish; SIGHUP
    // reopens the access log after a rotation.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    // The mask has to be set before any worker thread exists, because new threads inherit it.
    // Blocking the signals here is also what lets sigwait receive them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Port 0 asks the system for a free port. The chosen number then replaces 0 everywhere after,
    // including the LISTENING line and the Api's host text.
    int port = options.port;
    if (port == 0) {
        port = server->bind_to_any_port(options.host);
        if (port <= 0) {
            std::fprintf(stderr, "lidora-server: cannot listen on %s\n", options.host.c_str());
            return 1;
        }
    } else if (!server->bind_to_port(options.host, port)) {
        std::fprintf(stderr, "lidora-server: cannot listen on %s\n",
                     hostForAddress(options.host, port).c_str());
        return 1;
    }

    // This call must come after binding, because the listening socket exists only from then on.
    widenListenBacklog(*server);

    // The Api, the hooks and every route are set up before listen_after_bind starts accepting
    // requests.
    Api api(*server, db, storage, options, tls, hostForAddress(options.host, port), accessLog);
    {
        guarded->setHeadCheck([&api](const RequestHead &head) { return api.checkHead(head); });
        // Answers sent before a request reaches a route may have no head yet. Such answers are
        // logged with "-" for the method and path.
        guarded->setEarlyAnswerLog([&accessLog](const std::string &address, const RequestHead *head, int status,
                                                std::size_t bytes) {
            AccessLog::Entry entry;
            entry.address = address;
            entry.method = head ? std::string_view(head->method) : std::string_view("-");
            entry.path = head ? std::string_view(head->path) : std::string_view("-");
            entry.status = status;
            entry.bytes = bytes;
            accessLog.write(entry);
        });
    }
    registerAuthRoutes(api);
    registerCariRoutes(api);
    registerStockRoutes(api);
    registerMovementRoutes(api);
    registerWorkOrderRoutes(api);
    registerStorageRoutes(api);

    // sigwait returns the next of the three blocked signals. SIGHUP keeps the loop running, and a
    // failed reopen is only reported. A stop signal calls stop and ends the thread.
    std::thread signalThread([&server, &accessLog, signals] {
        while (true) {
            int signal = 0;
            if (sigwait(&signals, &signal) != 0)
                continue;
            if (signal == SIGHUP) {
                try {
                    accessLog.reopen();
                } catch (const std::exception &error) {
                    std::fprintf(stderr, "lidora-server: %s\n", error.what());
                }
                continue;
            }
            std::fprintf(stderr, "lidora-server: stopping; requests in progress finish\n");
            server->stop();
            return;
        }
    });
    // The thread is never joined; run does not wait for it.
    signalThread.detach();

    // This line is printed only after binding succeeded, so a reader of standard output can
    // connect as soon as it sees it.
    std::printf("LISTENING %s\n", hostForAddress(options.host, port).c_str());
    std::fflush(stdout);
    const bool ok = server->listen_after_bind();
    if (ok)
        std::fprintf(stderr, "lidora-server: stopped\n");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Skips the program name; argc 0 gives an empty list.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Admin commands skip option parsing and the SIGPIPE setting, but they still need libsodium.
    if (isAdminCommand(arguments)) {
        if (sodium_init() < 0) {
            std::fprintf(stderr, "lidora-server: libsodium could not start\n");
            return 1;
        }
        return runAdminCommand(arguments);
    }
    // A client that goes away mid-answer must not end the server: writes then fail with EPIPE
    // (TLS writes go through write(), which has no MSG_NOSIGNAL).
    std::signal(SIGPIPE, SIG_IGN);
    // Exit codes: 2 for bad options, 1 for failures at start or while running, and 0 for help or a
    // normal stop.
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const OptionsError &error) {
        std::fprintf(stderr, "lidora-server: %s\n\n%s", error.what(), usageText().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", usageText().c_str());
        return 0;
    }
    if (sodium_init() < 0) {
        std::fprintf(stderr, "lidora-server: libsodium could not start\n");
        return 1;
    }
    try {
        return run(options);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "lidora-server: %s\n", error.what());
        return 1;
    }
}
