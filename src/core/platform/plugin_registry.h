#pragma once

#include "core/platform/file_save_plugin.h"
#include "core/platform/file_selector_plugin.h"
#include "core/platform/printing_plugin.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <variant>
#include <vector>

namespace lidora {

// The platform plug-ins that the logic may use: file save, file selection and printing.
//
// The desktop host fills the one registry of the app module (obtained through the exported
// lidora_plugin_registry) before it starts the logic. Screens and services ask the typed accessors
// and never open native dialogs themselves, so tests register fakes here instead.
//
// The registration operations and names() are virtual on purpose: the host only holds a pointer
// into the app module and calls them through the module's vtable, so it needs none of the module's
// code linked in. Everything runs on the user-interface thread; nothing is locked.
class PluginRegistry
{
public:
    // Names under which the desktop host registers its plug-ins, in this order.
    static constexpr const char *FileSavePluginName = "FileSavePlugin";
    static constexpr const char *FileSelectorPluginName = "FileSelectorPlugin";
    static constexpr const char *PrintingPluginName = "PrintingPlugin";

    // The registry of this module; lives for the whole run.
    static PluginRegistry &instance();

    PluginRegistry();
    virtual ~PluginRegistry();
    PluginRegistry(const PluginRegistry &) = delete;
    PluginRegistry &operator=(const PluginRegistry &) = delete;

    // Registers `plugin` under `name`. A new name is added after the ones already there; a name
    // that is already registered gets the new plug-in in its old place (how tests swap in a fake).
    // A null plug-in is ignored.
    virtual void registerFileSave(const QString &name, std::shared_ptr<FileSavePlugin> plugin);
    virtual void registerFileSelector(const QString &name, std::shared_ptr<FileSelectorPlugin> plugin);
    virtual void registerPrinting(const QString &name, std::shared_ptr<PrintingPlugin> plugin);

    // The registered names in registration order.
    virtual QStringList names() const;

    // Drops every plug-in. The host calls it before it tears the engine down; tests call it to
    // start from an empty registry.
    virtual void clear();

    // The plug-in of each kind that was registered last, or nullptr when there is none. Keep the
    // returned pointer across a co_await: it keeps the plug-in alive until the call has finished.
    std::shared_ptr<FileSavePlugin> fileSave() const;
    std::shared_ptr<FileSelectorPlugin> fileSelector() const;
    std::shared_ptr<PrintingPlugin> printing() const;

private:
    using AnyPlugin = std::variant<std::shared_ptr<FileSavePlugin>,
                                   std::shared_ptr<FileSelectorPlugin>,
                                   std::shared_ptr<PrintingPlugin>>;
    struct Entry
    {
        QString name;
        AnyPlugin plugin;
        quint64 serial = 0; // when it was registered; the highest of a kind wins
    };

    void put(const QString &name, AnyPlugin plugin);
    template<typename T>
    std::shared_ptr<T> latest() const;

    std::vector<Entry> m_entries;
    quint64 m_nextSerial = 1;
};

} // namespace lidora
