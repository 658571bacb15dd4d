// Route matching: any location either matches a chain of the table or nothing, without crashing.
#include "core/router/route.h"

#include <cstddef>
#include <cstdint>

using namespace lidora;

namespace {

// A fixed route table, built once, with five top-level paths. Some of them have ":id" children
// that have their own children, so a location can match a chain up to three levels deep.
const QList<RouteDefinition> &table()
{
    // The lambda runs once, on the first call, and every fuzz input then shares the same table.
    static const QList<RouteDefinition> routes = [] {
        // Every page builder returns nullptr, because the fuzzer only matches locations and never
        // builds a page.
        const PageBuilder none = [](const RouteArgs &) -> QWidget * { return nullptr; };
        return QList<RouteDefinition>{
            {QStringLiteral("/"), none, {}},
            {QStringLiteral("/login"), none, {}},
            {QStringLiteral("/cari"), none,
             {{QStringLiteral("yeni"), none, {}}, {QStringLiteral(":id"), none, {{QStringLiteral("duzenle"), none, {}}}}}},
            {QStringLiteral("/stok"), none,
             {{QStringLiteral("yeni"), none, {}},
              {QStringLiteral("barkod-oku"), none, {}},
              {QStringLiteral(":id"), none, {{QStringLiteral("duzenle"), none, {}}, {QStringLiteral("hareketler"), none, {}}}}}},
            {QStringLiteral("/malzeme"), none,
             {{QStringLiteral("yeni"), none, {}}, {QStringLiteral(":id"), none, {{QStringLiteral("rota-yeni"), none, {}}}}}},
        };
    }();
    return routes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The bytes are decoded as UTF-8, and invalid sequences become replacement characters, so any
    // input gives a location to match.
    const QString location = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto match = matchLocation(table(), location)) {
        // Reads the id at every level of the matched chain, so argsFor is called for each depth
        // the match reached.
        for (int level = 0; level < match->chain.size(); ++level)
            static_cast<void>(match->argsFor(level).id());
    }
    // parseRouteId runs on every input, whether or not the location matched.
    static_cast<void>(parseRouteId(location));
    return 0;
}
