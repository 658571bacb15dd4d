/*
 * Matches a location against the route table. The query and fragment are cut off and the path is
 * split into segments. A top-level route must match the leading segments with its own segments.
 * matchChildren then walks the children depth first, one segment per level, and backtracks on
 * failure. The match records each level with the location it stands for, plus the percent-decoded
 * ':name' parameters.
 */
#include "core/router/route.h"

#include <QUrl>


namespace lidora {

qint64 parseRouteId(const QString &text)
{
    bool ok = false;
    // Base 10 after trimming: " 42 " gives 42, while "4a", an empty text or an overflowing number
    // gives 0.
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    return ok ? value : 0;
}

qint64 RouteArgs::intParam(const QString &name) const
{
    return parseRouteId(params.value(name));
}

RouteArgs RouteMatch::argsFor(int level) const
{
    // QList::value yields an empty Level for a level outside the chain, so the location is then
    // empty.
    return RouteArgs{chain.value(level).location, params};
}

namespace {

QStringList segmentsOf(const QString &path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool matchChildren(const QList<RouteDefinition> &children, const QStringList &segments, qsizetype index,
                   const QString &parentLocation, RouteMatch &match)
{
    // All segments are consumed, so the chain so far ends at the target, even when the last route
    // still has children.
    if (index == segments.size())
        return true;
    for (const RouteDefinition &child : children) {
        const QString &segment = segments[index];
        const bool isParam = child.path.startsWith(QLatin1Char(':'));
        if (!isParam && child.path != segment)
            continue;
        // A copy keeps a failed branch from leaving parameters or levels in match.
        RouteMatch candidate = match;
        if (isParam)
            candidate.params.insert(child.path.mid(1), QUrl::fromPercentEncoding(segment.toUtf8()));
        const QString location = parentLocation + QLatin1Char('/') + segment;
        candidate.chain.append({&child, location});
        if (matchChildren(child.children, segments, index + 1, location, candidate)) {
            match = candidate;
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<RouteMatch> matchLocation(const QList<RouteDefinition> &routes, const QString &location)
{
    QString path = location;
    if (const qsizetype q = path.indexOf(QLatin1Char('?')); q >= 0)
        path.truncate(q);
    if (const qsizetype h = path.indexOf(QLatin1Char('#')); h >= 0)
        path.truncate(h);
    const QStringList segments = segmentsOf(path);
    for (const RouteDefinition &route : routes) {
        const QStringList own = segmentsOf(route.path);
        // The route's own segments must be a prefix. For example, "/stok" (own ["stok"]) passes
        // for "/stok/7" (["stok","7"]) and leaves index 1 to its children.
        if (own.size() > segments.size() || segments.mid(0, own.size()) != own)
            continue;
        RouteMatch match;
        const QString location = own.isEmpty() ? QStringLiteral("/") : QLatin1Char('/') + own.join(QLatin1Char('/'));
        match.chain.append({&route, location});
        // An empty route path has no own segments and would prefix every location, so it is kept
        // only for "/" itself.
        if (own.isEmpty() && !segments.isEmpty())
            continue; // "/" matches only itself
        // The root passes an empty parent location so that its children build "/x" rather than
        // "//x".
        if (matchChildren(route.children, segments, own.size(), own.isEmpty() ? QString() : location, match))
            return match;
    }
    return std::nullopt;
}

} // namespace lidora
