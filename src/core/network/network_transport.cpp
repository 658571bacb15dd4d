#include "core/network/network_transport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QLibrary>
#include <QtConcurrent/QtConcurrentRun>

namespace lidora {

namespace {

struct TransportSlot
{
    std::shared_ptr<NetworkTransport> replacement; // set by setNetworkTransport
    std::shared_ptr<NetworkTransport> module;      // the module's transport, once asked for
    bool moduleTried = false;
    std::optional<QFuture<void>> preloading; // the library being mapped on the thread pool
};

TransportSlot &transportSlot()
{
    static TransportSlot slot;
    return slot;
}

// An absolute path that names an existing file: QLibrary would otherwise try other names and the
// loader's search path.
bool isModuleFile(const QString &path)
{
    const QFileInfo file(path);
    return file.isAbsolute() && file.isFile();
}

// Maps the library and its dependencies; what the entry point does is left to the window's thread.
void mapLibrary(const QString &path)
{
    QLibrary library(path);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    library.load(); // failures are reported by loadNetworkModule, which loads it again
}

} // namespace

QString networkModulePath()
{
    // The same folder the host loads app.so from, and nowhere else: no search path the user's
    // environment could point elsewhere. The name is "network.so" on every system, like "app.so".
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/network.so"));
}

std::shared_ptr<NetworkTransport> loadNetworkModule(const QString &path)
{
    if (!isModuleFile(path))
        return nullptr;
    // Never unloaded: the transport and the objects it made live in the module.
    auto *library = new QLibrary(QFileInfo(path).absoluteFilePath());
    library->setLoadHints(QLibrary::PreventUnloadHint);
    if (!library->load()) {
        qWarning("Network module not loaded: %s", qPrintable(library->errorString()));
        delete library;
        return nullptr;
    }
    const auto entry = reinterpret_cast<NetworkTransportEntry>(library->resolve(networkTransportEntryName));
    NetworkTransport *transport = entry ? entry(networkInterfaceVersion) : nullptr;
    if (!transport) {
        qWarning("Network module %s does not offer this program's network interface", qPrintable(path));
        return nullptr; // the library stays loaded (PreventUnloadHint); nothing of it is used
    }
    // The module owns its transport for the life of the process.
    return std::shared_ptr<NetworkTransport>(transport, [](NetworkTransport *) {});
}

void preloadNetworkModule()
{
    TransportSlot &slot = transportSlot();
    if (slot.replacement || slot.moduleTried || slot.preloading)
        return;
    const QString path = networkModulePath();
    if (!isModuleFile(path))
        return;
    slot.preloading = QtConcurrent::run(&mapLibrary, path);
}

NetworkTransport *networkTransport()
{
    TransportSlot &slot = transportSlot();
    if (slot.replacement)
        return slot.replacement.get();
    if (!slot.moduleTried) {
        slot.moduleTried = true;
        // A request before the preload finished waits for it: the loader would wait on it anyway.
        if (slot.preloading)
            slot.preloading->waitForFinished();
        slot.preloading.reset();
        slot.module = loadNetworkModule(networkModulePath());
    }
    return slot.module.get();
}

void setNetworkTransport(std::shared_ptr<NetworkTransport> transport)
{
    transportSlot().replacement = std::move(transport);
}

} // namespace lidora
