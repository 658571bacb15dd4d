/*
 * Finds the lowest positive number not used by any code of the exact form prefix plus digits, and
 * returns it with the prefix, padded to four digits.
 */
#include "core/utils/next_code.h"

#include <QRegularExpression>
#include <QSet>

namespace lidora {

QString nextFreeCode(const QString &prefix, const QList<QString> &codes)
{
    const QRegularExpression pattern(QLatin1Char('^') + QRegularExpression::escape(prefix) + QStringLiteral("([0-9]+)$"));
    QSet<qint64> used;
    used.reserve(codes.size());
    for (const QString &code : codes) {
        const QRegularExpressionMatch match = pattern.match(code);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qint64 number = match.capturedView(1).toLongLong(&ok);
        if (ok)
            used.insert(number);
    }
    // Gaps are filled first: 0001, 0002 and 0004 give 0003, and a code numbered 0 never counts.
    qint64 next = 1;
    while (used.contains(next))
        ++next;
    return prefix + QStringLiteral("%1").arg(next, 4, 10, QLatin1Char('0'));
}

} // namespace lidora
