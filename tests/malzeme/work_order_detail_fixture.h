#pragma once

// Opening the work order detail against a scripted server: shared by the detail tests and the
// dispatch tests that start from the detail.

#include "app/router/app_router.h"
#include "core/router/router.h"
#include "features/malzeme/presentation/pages/work_order_detail_page.h"
#include "screen_fixture.h"

namespace lidora::test {

// Answers "/api/work-orders/<id>" with `json` (and the list with no order), opens the detail in a
// 1000 x 900 window and returns it once it has left its loading state; nullptr when another screen opened.
inline WorkOrderDetailPage *openWorkOrderDetail(ScreenFixture &fixture, const QByteArray &json, qint64 id)
{
    fixture.server->on("GET", QStringLiteral("/api/work-orders/%1").arg(id), ScriptedResponse::json(200, json));
    fixture.server->on("GET", QStringLiteral("/api/work-orders"), ScriptedResponse::json(200, "[]"));
    fixture.open(QStringLiteral("/malzeme/%1").arg(id), QSize(1000, 900));
    auto *page = qobject_cast<WorkOrderDetailPage *>(AppRouter::router().currentPage());
    if (page)
        waitUntil([page] { return page->bodyState() != QLatin1String("loading"); });
    return page;
}

} // namespace lidora::test
