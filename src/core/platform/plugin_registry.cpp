/*
 * Keeps the platform plug-ins in one vector of named entries. Each entry holds a variant of the
 * three plug-in kinds and a rising serial. Registering a name that already exists replaces that
 * entry in place. Each typed accessor scans the vector for the entry of its kind with the highest
 * serial. The registry is a function-local static, built on the first call to instance().
 */
#include "core/platform/plugin_registry.h"

#include <utility>

namespace lidora {

PluginRegistry &PluginRegistry::instance()
{
    static PluginRegistry registry;
    return registry;
}

PluginRegistry::PluginRegistry() = default;
PluginRegistry::~PluginRegistry() = default;

void PluginRegistry::registerFileSave(const QString &name, std::shared_ptr<FileSavePlugin> plugin)
{
    // Null plug-ins are dropped, so a registered entry never holds an empty pointer.
    if (plugin)
        put(name, std::move(plugin));
}

void PluginRegistry::registerFileSelector(const QString &name, std::shared_ptr<FileSelectorPlugin> plugin)
{
    if (plugin)
        put(name, std::move(plugin));
}

void PluginRegistry::registerPrinting(const QString &name, std::shared_ptr<PrintingPlugin> plugin)
{
    if (plugin)
        put(name, std::move(plugin));
}

QStringList PluginRegistry::names() const
{
    QStringList result;
    result.reserve(qsizetype(m_entries.size()));
    for (const Entry &entry : m_entries)
        result.append(entry.name);
    return result;
}

void PluginRegistry::clear()
{
    // Move the entries out first: a plug-in's destructor may look at the registry again.
    std::vector<Entry> dropped;
    // After the swap m_entries is already empty when the local vector's destructor releases the
    // plug-ins.
    dropped.swap(m_entries);
}

std::shared_ptr<FileSavePlugin> PluginRegistry::fileSave() const
{
    return latest<FileSavePlugin>();
}

std::shared_ptr<FileSelectorPlugin> PluginRegistry::fileSelector() const
{
    return latest<FileSelectorPlugin>();
}

std::shared_ptr<PrintingPlugin> PluginRegistry::printing() const
{
    return latest<PrintingPlugin>();
}

void PluginRegistry::put(const QString &name, AnyPlugin plugin)
{
    // Every put takes a new serial, a replacement included. A re-registered name therefore becomes
    // the latest of its kind while keeping its old place in names().
    const quint64 serial = m_nextSerial++;
    for (Entry &entry : m_entries) {
        if (entry.name == name) {
            entry.plugin = std::move(plugin);
            entry.serial = serial;
            return;
        }
    }
    m_entries.push_back(Entry{name, std::move(plugin), serial});
}

template<typename T>
std::shared_ptr<T> PluginRegistry::latest() const
{
    std::shared_ptr<T> found;
    // Serials start at 1, so 0 means nothing found yet. For example, file save under A (serial 1),
    // then B (2), then A again (3): A's new plug-in wins.
    quint64 foundSerial = 0;
    for (const Entry &entry : m_entries) {
        if (const auto *plugin = std::get_if<std::shared_ptr<T>>(&entry.plugin);
            plugin && entry.serial > foundSerial) {
            found = *plugin;
            foundSerial = entry.serial;
        }
    }
    return found;
}

} // namespace lidora
