#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace lidora {

// What a screen receives from its location: the location itself and its path parameters.
struct RouteArgs
{
    QString location;
    QHash<QString, QString> params;

    // A path parameter read as a 64-bit integer; an absent or non-numeric text gives 0.
    qint64 intParam(const QString &name) const;
    qint64 id() const { return intParam(QStringLiteral("id")); }
};

// Parses the ":id" text of a location: a 64-bit integer, or 0 when the text is not one.
qint64 parseRouteId(const QString &text);

using PageBuilder = std::function<QWidget *(const RouteArgs &)>;

// One entry of the route table: a top-level path ("/cari") or a child segment ("yeni", ":id"),
// with the screen it shows and its children, tried in order.
struct RouteDefinition
{
    QString path;
    PageBuilder builder;
    QList<RouteDefinition> children;
};

// The result of matching a location: the chain from the top-level route to the target, each with the
// location it stands for ("/stok", "/stok/7", "/stok/7/hareketler").
struct RouteMatch
{
    struct Level
    {
        const RouteDefinition *route = nullptr;
        QString location;
    };
    QList<Level> chain;
    QHash<QString, QString> params;

    RouteArgs argsFor(int level) const;
};

std::optional<RouteMatch> matchLocation(const QList<RouteDefinition> &routes, const QString &location);

} // namespace lidora
