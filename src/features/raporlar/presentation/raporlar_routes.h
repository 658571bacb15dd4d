#pragma once

#include <QString>

// The location of the reports screen.
namespace lidora::raporlar::routes {

inline QString reports() { return QStringLiteral("/raporlar"); }

} // namespace lidora::raporlar::routes
