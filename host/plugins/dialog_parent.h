#pragma once

#include <QWidget>

#include <functional>

namespace lidora::host {

// Gives the widget that the plug-ins' dialogs open over (the program's window), or nullptr.
using DialogParent = std::function<QWidget *()>;

} // namespace lidora::host
