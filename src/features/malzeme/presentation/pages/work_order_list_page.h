#pragma once

#include "core/widgets/page.h"
#include "features/malzeme/data/models/work_order_model.h"

#include <QCoro/QCoroTask>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QToolButton;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace lidora {

class CardListView;
class WorkOrderCardDelegate;
class WorkOrderListModel;

// The work order list at "/malzeme": every order of the shared list as a card, narrowed by a free-text
// search and one of four status chips, a refresh by pulling past the top (mouse wheel) or F5, and
// "Yeni İş Emri". Cards open the order's detail (click, Enter) and offer the same in a context menu.
class WorkOrderListPage : public Page
{
    Q_OBJECT
public:
    explicit WorkOrderListPage(QWidget *parent = nullptr);

    // The status filter ("all", "active", "completed", "cancelled") and the query exactly as typed.
    QString statusFilter() const { return m_statusFilter; }
    QString query() const { return m_query; }
    void setStatusFilter(const QString &filter);

    WorkOrderListModel *model() const { return m_model; }
    CardListView *listView() const;
    QLineEdit *searchField() const { return m_search; }
    // The top bar's "QR Kodla Teslim Al" action (opens the scanner).
    QToolButton *scanButton() const { return m_scanButton; }
    QPushButton *newOrderButton() const { return m_newButton; }
    QPushButton *chip(const QString &filter) const;
    // What the body shows: "loading", "error", "empty" or "list".
    QString bodyState() const;
    QString errorText() const;
    // Pull-to-refresh (and F5) are offered only while the list itself is shown.
    bool canRefresh() const;

    // Reloads the shared list.
    void refresh();
    // Opens the detail of the order in that row (nothing for an order without id).
    void openRow(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onListChanged();
    // A long list's search texts are prepared on the thread pool while the spinner stays; the list
    // shows when they are ready and the list is still the current one.
    QCoro::Task<> showPrepared(WorkOrderList orders);
    void showList();
    void applyFilter();
    void updateBody();
    void placeNewButton();

    QString m_statusFilter = QStringLiteral("all");
    QString m_query;

    WorkOrderListModel *m_model;
    WorkOrderCardDelegate *m_delegate;
    QStackedWidget *m_body;
    QStackedWidget *m_results;
    QLabel *m_error;
    QLineEdit *m_search;
    QButtonGroup *m_chips;
    CardListView *m_list;
    QPushButton *m_newButton;
    QToolButton *m_scanButton = nullptr;
    QTimer *m_spinnerTimer;
    int m_spinnerAngle = 0;
    bool m_loadingPainted = false;
};

} // namespace lidora
