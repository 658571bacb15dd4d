#pragma once

#include "core/widgets/page.h"
#include "features/fason/domain/fason_figures.h"

#include <QCoro/QCoroTask>

class QDateEdit;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabBar;
class QTableView;

namespace lidora {

class BarChart;
class CardListView;
class ErrorView;

namespace fason {
class OpenStepDelegate;
class OpenStepsModel;
class WasteTableModel;
} // namespace fason

// The subcontractor screen ("/fasoncular"). Two views over the shared work order list:
// - "Açık Sevkler": every subcontractor that holds material now, its open steps (oldest first, late ones
//   marked "Gecikmiş"), open totals per unit and its waste rate; search and keyboard as on the other
//   lists, Enter or a double click opens the step's work order;
// - "Fire Oranları": waste per subcontractor, process and unit over a range of days, as a table and as
//   a bar chart of each subcontractor's waste rate.
// The figures are computed on the thread pool whenever the list or the range changes.
class SubcontractorsPage : public Page
{
    Q_OBJECT
public:
    explicit SubcontractorsPage(QWidget *parent = nullptr);

    enum Tab { OpenTab = 0, WasteTab = 1 };

    QTabBar *tabBar() const { return m_tabs; }
    QLineEdit *searchField() const { return m_search; }
    CardListView *openList() const { return m_list; }
    fason::OpenStepsModel *openModel() const { return m_openModel; }
    fason::WasteTableModel *wasteModel() const { return m_wasteModel; }
    QTableView *wasteTable() const { return m_table; }
    BarChart *wasteChart() const { return m_chart; }
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    // "loading", "error" or "data".
    QString bodyState() const;
    // What the open view shows: "list" or "empty"; the waste view: "table" or "empty".
    QString openState() const;
    QString wasteState() const;
    QString errorText() const;
    QString openSummary() const;
    QString wasteSummary() const;
    // True while figures are being computed.
    bool isComputing() const { return m_openRunning > 0 || m_wasteRunning > 0; }

    // Opens the work order of the step in that row (nothing for a header row).
    void openRow(int row);

Q_SIGNALS:
    // The figures on screen were replaced (after each computation).
    void figuresShown();

private:
    QWidget *buildOpenView();
    QWidget *buildWasteView();
    void onListChanged();
    void onRangeChanged();
    void showOpenFigures(fason::OpenFigures figures);
    void showWasteFigures(const fason::WasteFigures &figures);
    void updateOpenBody();
    void skipHeaderRow(int row, int previous);
    // Both figures in one pass (a new list); the waste alone (a new range).
    QCoro::Task<> computeAll(WorkOrderList orders);
    QCoro::Task<> computeWaste(WorkOrderList orders);

    QTabBar *m_tabs;
    QStackedWidget *m_body;
    QStackedWidget *m_views;
    ErrorView *m_errorView = nullptr;

    QLineEdit *m_search = nullptr;
    QLabel *m_openSummary = nullptr;
    QStackedWidget *m_openResults = nullptr;
    QLabel *m_openEmpty = nullptr;
    CardListView *m_list = nullptr;
    fason::OpenStepsModel *m_openModel;
    fason::OpenStepDelegate *m_delegate;

    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLabel *m_wasteSummary = nullptr;
    QStackedWidget *m_wasteResults = nullptr;
    BarChart *m_chart = nullptr;
    QTableView *m_table = nullptr;
    fason::WasteTableModel *m_wasteModel;

    WorkOrderList m_orders;
    bool m_hasOrders = false;
    bool m_hasFigures = false;
    quint64 m_openGeneration = 0;
    quint64 m_wasteGeneration = 0;
    int m_openRunning = 0;
    int m_wasteRunning = 0;
};

} // namespace lidora
