#pragma once

// The network as the program sees it. Everything that needs Qt Network (and the libraries it brings
// along: Kerberos, the proxy resolver, QCoro's network part) lives in a module of its own,
// data/network.so beside the program. The program loads it on a worker thread once the first frame
// is on screen (preloadNetworkModule), so a start of the program never waits for those libraries.
//
// The types below are the whole contract with that module: an abstract class, Qt value types and a
// callback. Nothing of the program's library crosses the boundary, so the module needs no symbol of
// it, and the program needs none of the module's but its entry point.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QObject;

namespace lidora {

// One request as the transport sends it. Headers go out as given (the caller adds the
// Idempotency-Key of a write).
struct TransferRequest
{
    QByteArray method; // "GET", "POST", "DELETE"...
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // The body of a write. A write is sent at most once: the body cannot be rewound, so a dropped
    // kept-alive connection is never silently retried.
    std::optional<QByteArray> body;
    // The most body bytes read; past it the transfer stops (Failure::TooLarge).
    qint64 maxBodyBytes = 256LL * 1024 * 1024;
    // The transfer fails when no byte moves for this long (Failure::NoAnswer).
    std::chrono::milliseconds inactivity = std::chrono::seconds(60);
    // The whole request, from sending to the last byte; zero for no bound (Failure::NoAnswer).
    std::chrono::milliseconds deadline{0};
    // Redirects are followed to the same origin only, unless this is set: then to any origin that
    // is not less safe (never from https to http). Only for requests that carry no credentials.
    bool crossOriginRedirects = false;
    // Extra certificate authorities (PEM file) trusted for https besides the system's; empty: none.
    QString caFile;
};

// How a transfer ended.
struct TransferOutcome
{
    enum class Failure {
        None,         // an HTTP answer arrived whole, whatever its status
        TooLarge,     // the body passed maxBodyBytes
        NoAnswer,     // no byte for `inactivity`, or the deadline passed
        Untrusted,    // the server's certificate could not be verified
        DroppedWrite, // a write's connection dropped after it was sent: it may have been done
        CutOff,       // the body was shorter or longer than declared
        Other,        // any other transport failure; `detail` says which
    };
    Failure failure = Failure::None;
    QString detail; // the transport's own message, for Untrusted and Other
    int statusCode = 0;
    QByteArray body;
    QByteArray contentType; // the raw "Content-Type" header, empty when absent
};

// What the network module offers.
class NetworkTransport
{
public:
    using Done = std::function<void(TransferOutcome outcome)>;

    virtual ~NetworkTransport() = default;

    // Sends `request` and calls `done` once, on the window's thread, with its outcome. Must be
    // called on the window's thread.
    virtual void send(TransferRequest request, Done done) = 0;
};

// Raised when the contract above changes; the module refuses a program that asks for another one.
inline constexpr int networkInterfaceVersion = 1;

// The module's entry point: the process-wide transport (made on the first call, on the window's
// thread), or null when `interfaceVersion` is not the one it was built for. It lives as long as the
// process.
using NetworkTransportEntry = NetworkTransport *(*)(int interfaceVersion);
inline constexpr const char *networkTransportEntryName = "lidora_network_transport";

// The transport of this process: what setNetworkTransport put in place, or the module beside the
// program (<program folder>/data/network.so only), loaded now unless preloadNetworkModule already
// did. Null when the module is missing or cannot be loaded. Window's thread only.
NetworkTransport *networkTransport();

// Starts loading the module on the thread pool, so that the first request does not wait for it.
// Does nothing when it is loaded or loading, or when a transport was put in place.
void preloadNetworkModule();

// Replaces the transport (tests and benchmarks link the transport in); nullptr goes back to the module.
void setNetworkTransport(std::shared_ptr<NetworkTransport> transport);

// Where networkTransport() looks for the module.
QString networkModulePath();

// Loads a network module from exactly this file and asks it for its transport; null when it cannot
// be loaded, lacks the entry point or was built for another interface version. The library stays
// loaded for the rest of the process. Window's thread only.
std::shared_ptr<NetworkTransport> loadNetworkModule(const QString &path);

} // namespace lidora
