#pragma once

// The symbols the host program resolves in data/app.so.
//
// The host owns the Qt application object (the "engine") and the top-level window. It loads app.so,
// asks for the plug-in registry and fills it with its file-save, file-selection and printing plug-ins,
// then calls the entry point with the view widget that forms the window's content. The logic builds its
// root inside that view and never creates windows of its own.

#include <QtGlobal>

class QWidget;

namespace lidora {
class PluginRegistry;
}

#define LIDORA_APP_ENTRY_SYMBOL "lidora_app_main"
#define LIDORA_PLUGIN_REGISTRY_SYMBOL "lidora_plugin_registry"

extern "C" {
// Entry point of the application logic: builds the provider scope and the root inside `view`.
// `argc`/`argv` are the UTF-8 entry arguments; the logic does not use them.
using LidoraAppMainFn = void (*)(QWidget *view, int argc, const char *const *argv);
// The one plug-in registry of the logic.
using LidoraPluginRegistryFn = lidora::PluginRegistry *(*)();
}
