// lidora-server: the companion back-end of the Lidora client.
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
#include <thread>

using namespace lidora::server;

namespace {

std::string hostForAddress(const std::string &host, int port)
{
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

int run(const Options &options)
{
    std::filesystem::create_directories(options.dataDir);
    Database db((options.dataDir / "lidora.sqlite3").string());
    createSchema(db);
    Storage storage(options.dataDir);

    if (options.seedDemo) {
        seedDemo(db, storage, options.demoPassword);
        std::printf("DEMO_EMAIL %s\n", demoEmail);
        std::fflush(stdout);
    }

    const bool tls = !options.tlsCert.empty();
    std::unique_ptr<httplib::Server> server;
    GuardedServer *guarded = nullptr;
    if (tls) {
        server = std::make_unique<httplib::SSLServer>(options.tlsCert.c_str(), options.tlsKey.c_str());
        const auto workers = static_cast<std::size_t>(options.workers);
        server->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
        server->set_tcp_nodelay(true);
        server->set_read_timeout(options.headerTimeoutSeconds, 0);
    } else {
        ConnectionLimits limits;
        limits.headerTimeout = std::chrono::seconds(options.headerTimeoutSeconds);
        limits.bodyTimeout = std::chrono::seconds(options.bodyTimeoutSeconds);
        limits.bodyIdle = std::chrono::seconds(options.bodyIdleSeconds);
        limits.connectionsPerAddress = options.connectionsPerAddress;
        auto plain = std::make_unique<GuardedServer>(limits, options.workers);
        guarded = plain.get();
        server = std::move(plain);
    }
    if (!server->is_valid()) {
        std::fprintf(stderr, "lidora-server: cannot load the TLS certificate or key\n");
        return 1;
    }

    // SIGINT/SIGTERM are taken by one thread that stops the server cleanly; every other thread
    // (the HTTP workers started later) inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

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

    widenListenBacklog(*server);

    Api api(*server, db, storage, options, tls, hostForAddress(options.host, port));
    if (guarded)
        guarded->setHeadCheck([&api](const RequestHead &head) { return api.checkHead(head); });
    registerAuthRoutes(api);
    registerCariRoutes(api);
    registerStockRoutes(api);
    registerMovementRoutes(api);
    registerWorkOrderRoutes(api);
    registerStorageRoutes(api);

    std::thread signalThread([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server->stop();
    });
    signalThread.detach();

    std::printf("LISTENING %s\n", hostForAddress(options.host, port).c_str());
    std::fflush(stdout);
    const bool ok = server->listen_after_bind();
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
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
