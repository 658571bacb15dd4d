// Entry point of the application logic, exported from data/app.so.

#include "app/app_entry.h"
#include "app/lidora_app.h"
#include "core/platform/plugin_registry.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

extern "C" Q_DECL_EXPORT lidora::PluginRegistry *lidora_plugin_registry()
{
    return &lidora::PluginRegistry::instance();
}

extern "C" Q_DECL_EXPORT void lidora_app_main(QWidget *view, int argc, const char *const *argv)
{
    Q_UNUSED(argc)
    Q_UNUSED(argv)
    // The host creates the Qt application before it calls us; without it nothing can be shown.
    if (!qApp || !view)
        return;
    lidora::LidoraApp::start(view);
}
