#pragma once

#include "core/widgets/page.h"
#include "features/stok/presentation/widgets/stock_list_model.h"

#include <QCoro/QCoroTask>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace lidora {

class CardListView;
class DropdownField;
class SwitchTile;
class StockListNotifier;

// The stock list at "/stok": search (code, name, unit, barcode, description), the photo filter, the
// active-only switch with the count of shown items, and the items as cards, highest id first. Opening
// the screen loads the list afresh, and so does every return from a screen it pushed; pull-to-refresh
// and F5 load it as well.
class StockListPage : public Page
{
    Q_OBJECT
public:
    explicit StockListPage(QWidget *parent = nullptr);

    StockListModel *model() const { return m_model; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildControls();
    QWidget *buildEmptyState();
    void refresh();
    // A long list is prepared (search keys, order) on the thread pool while the spinner stays; it shows
    // only if it is still the shared list's current value when that is done.
    QCoro::Task<> showPrepared(QList<StockModel> records);
    void showList();
    void applyFilter();
    void updateSummary();
    void placeFloatingButton();
    void startLoad();

    QCoro::Task<> pushAndReload(QString location);
    QCoro::Task<> deleteStock(StockModel stock);

    StockListNotifier &m_notifier;
    StockListModel *m_model;
    QLineEdit *m_search;
    QStackedWidget *m_summary;
    QProgressBar *m_progress;
    QLabel *m_summaryError;
    QWidget *m_filters;
    DropdownField *m_photoFilter;
    SwitchTile *m_activeOnly;
    QStackedWidget *m_body;
    QWidget *m_loadingView;
    QLabel *m_errorView;
    CardListView *m_list;
    QScrollArea *m_emptyArea;
    QWidget *m_emptyCanvas;
    QPushButton *m_fab;
};

} // namespace lidora
