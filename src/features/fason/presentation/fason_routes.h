#pragma once

#include <QString>

// The location of the subcontractor screen.
namespace lidora::fason::routes {

inline QString subcontractors() { return QStringLiteral("/fasoncular"); }

} // namespace lidora::fason::routes
