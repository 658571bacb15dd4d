#pragma once

#include <QString>

namespace lidora {

// Upper and lower case by Turkish rules: i and İ, ı and I are pairs (i -> İ, ı -> I, I -> ı, İ -> i);
// every other character by the language-neutral Unicode rules. The program's own rule, so that it
// holds the same on every system: QLocale's Turkish casing depends on the ICU library, and a Qt
// built without it (the Windows build) upper-cases "istanbul" to "ISTANBUL".
QString turkishUpper(const QString &text);
QString turkishLower(const QString &text);

} // namespace lidora
