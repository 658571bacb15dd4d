#pragma once

#include <QList>
#include <QString>

namespace lidora {

// The smallest unused record code of the form `prefix` + number, with at least four digits
// ("CR-0001", "STK-10000"). Only codes spelled exactly so count (capital prefix, ASCII digits); a
// digit run too long for a 64-bit number is above any free number the list could need, so it is
// skipped instead of failing.
QString nextFreeCode(const QString &prefix, const QList<QString> &codes);

} // namespace lidora
