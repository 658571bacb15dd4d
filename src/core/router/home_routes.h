#pragma once

#include <QString>

// The home screen's location, for screens that offer a way home. The screen itself belongs to the
// program's shell; features only navigate to it.
namespace lidora::home::routes {

inline QString home() { return QStringLiteral("/"); }

} // namespace lidora::home::routes
