#pragma once

#include "core/widgets/page.h"
#include "features/raporlar/data/services/report_pdf_service.h"
#include "features/raporlar/domain/report_filters.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTabBar;
class QStackedWidget;

namespace lidora {

class ReportTab;
class StateNode;

// The reports screen ("/raporlar"): four tabs (stock, current accounts, work orders, subcontractor waste),
// each filtering its shared list and handing the matching records to the PDF report builder. The waste
// figures are computed on the thread pool. One report runs at a time.
class ReportsPage : public Page
{
    Q_OBJECT
public:
    explicit ReportsPage(QWidget *parent = nullptr);
    ~ReportsPage() override;

    enum Tab { StockTab = 0, CariTab = 1, WorkOrderTab = 2, FasonTab = 3 };
    QTabBar *tabBar() const { return m_tabs; }
    ReportTab *tab(Tab which) const;
    // "stock", "cari", "work_order" or "fason" while that report is produced; empty otherwise.
    QString runningReport() const { return m_running; }
    ReportPdfService &service() { return m_service; }

private:
    // Connects a tab's requests to the screen and keeps it in step with its shared list.
    void wireTab(ReportTab *tab, StateNode *source, void (ReportsPage::*refresh)(), void (ReportsPage::*download)(),
                 std::function<void()> retry);
    void refreshStock();
    void refreshCari();
    void refreshWorkOrders();
    void refreshFason();
    QCoro::Task<> computeFason(WorkOrderList orders, FasonReportFilter filter);
    static QCoro::Task<std::optional<QString>> produceFasonReport(ReportPdfService &service, WorkOrderList orders,
                                                                  FasonReportFilter filter);
    QCoro::Task<> pickRange(ReportTab *tab, std::function<void()> refresh);
    QCoro::Task<> runReport(QString key, std::function<QCoro::Task<std::optional<QString>>()> produce);
    void downloadStockReport();
    void downloadCariReport();
    void downloadWorkOrderReport();
    void downloadFasonReport();
    void showSaved(const QString &path);

    QTabBar *m_tabs;
    QStackedWidget *m_pages;
    ReportTab *m_stock = nullptr;
    ReportTab *m_cari = nullptr;
    ReportTab *m_workOrders = nullptr;
    ReportTab *m_fason = nullptr;
    quint64 m_fasonGeneration = 0;
    ReportPdfService m_service;
    QString m_running;
};

} // namespace lidora
