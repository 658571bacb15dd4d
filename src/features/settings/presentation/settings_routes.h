#pragma once

#include <QString>

// The location of the settings screen.
namespace lidora::settings::routes {

inline QString settings() { return QStringLiteral("/ayarlar"); }

} // namespace lidora::settings::routes
