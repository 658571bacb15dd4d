#pragma once

#include "app/router/home_widgets.h"
#include "core/state/async_value.h"
#include "core/widgets/page.h"
#include "features/malzeme/data/models/work_order_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include "features/auth/data/models/user_model.h"

#include <optional>

namespace lidora {

// The width classes of the home screen, in this order.
enum class AppBreakpoint { compact, medium, expanded };
// "AppBreakpoint.compact", "AppBreakpoint.medium", "AppBreakpoint.expanded".
QString appBreakpointText(AppBreakpoint breakpoint);

// The dashboard at "/": greeting, work order counters, quick actions, the module menu and the profile
// menu with the logout. Three layouts by width: one column below 600, two columns up to 1023, and a
// navigation rail with two columns from 1024.
class HomePage : public Page
{
    Q_OBJECT
public:
    explicit HomePage(QWidget *parent = nullptr);

    static AppBreakpoint breakpointFor(int width);

    // Side margin, vertical gaps and module card aspect ratio of the one-column layout.
    struct CompactMetrics
    {
        int margin;
        int gap;
        double aspectRatio;
        bool operator==(const CompactMetrics &) const = default;
    };
    static CompactMetrics compactMetricsFor(int width);
    // True when the one-column layout keeps everything above the module grid in place and scrolls only
    // the grid (tall windows); false when the whole screen scrolls as one list.
    static bool compactGridScrollsAlone(int height);

    // Counter texts for a state of the work order list.
    static home::CounterTexts countersFor(const AsyncValue<WorkOrderList> &list);
    // The name to greet: the trimmed "name" of the user record, or "Kullanıcı".
    static QString greetingNameFor(const std::optional<UserModel> &user);

    AppBreakpoint breakpoint() const { return m_breakpoint; }
    bool wholeScreenScrolls() const { return m_wholeScreenScrolls; }
    home::CounterTexts counterTexts() const;
    home::TopHeader *header() const { return m_header; }
    home::StatsRow *statsRow() const { return m_stats; }
    home::ModuleGrid *moduleGrid() const { return m_grid; }
    home::NavRail *navRail() const { return m_rail; }
    int railIndex() const { return m_railIndex; }

    // Runs the profile menu entry with this value ("profile", "password", "settings", "logout").
    QCoro::Task<> handleProfileMenu(QString value);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild(bool force = false);
    QWidget *buildCompact(int width, int height);
    QWidget *buildMedium();
    QWidget *buildExpanded();
    QWidget *buildSummary(bool compact, int margin, int gap, QWidget *parent);
    QWidget *buildGridScroller(home::ModuleGrid *grid, QWidget *parent);
    void attachHeader();
    void refreshCounters();
    void refreshUser();
    void openRoute(const QString &route);
    void selectDestination(int index);
    QCoro::Task<> logout();

    AppBreakpoint m_breakpoint = AppBreakpoint::compact;
    bool m_wholeScreenScrolls = false;
    QString m_layoutKey;
    int m_railIndex = 0;
    QPointer<QWidget> m_content;
    QPointer<home::TopHeader> m_header;
    QPointer<home::StatsRow> m_stats;
    QPointer<home::ModuleGrid> m_grid;
    QPointer<home::NavRail> m_rail;
};

} // namespace lidora
