#pragma once

#include "core/widgets/page.h"
#include "features/cari/presentation/widgets/cari_list_model.h"

#include <QCoro/QCoroTask>

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace lidora {

class BusyButton;
class CariListView;
class SwitchTile;
class CentredTopBar;
class CariListNotifier;

// The list of current accounts at "/cari": search, kind filter, the active-only switch with the count
// of shown records, and the records as cards, highest id first. Opening the screen loads the list
// afresh, and so does every return from a screen it pushed; pull-to-refresh and F5 load it as well.
class CariListPage : public Page
{
    Q_OBJECT
public:
    explicit CariListPage(QWidget *parent = nullptr);

    const CariListFilter &filter() const { return m_model->filter(); }
    CariListModel *model() const { return m_model; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildControls();
    QWidget *buildEmptyState();
    void refresh();
    // A long list is prepared (search keys, order) on the thread pool while the spinner stays; it shows
    // when ready and still the current list.
    QCoro::Task<> showPrepared(QList<CariModel> records);
    void showList();
    void applyFilter();
    void updateSummary();
    void placeFloatingButton();
    void startLoad();

    QCoro::Task<> pushAndReload(QString location);
    QCoro::Task<> openNewWithoutReload();
    QCoro::Task<> confirmDelete(CariModel cari);

    CariListNotifier &m_notifier;
    CariListModel *m_model;
    CentredTopBar *m_topBar;
    QLineEdit *m_search;
    QComboBox *m_typeCombo;
    QStackedWidget *m_summary;
    QProgressBar *m_progress;
    QLabel *m_summaryError;
    SwitchTile *m_activeOnly;
    QStackedWidget *m_body;
    QWidget *m_loadingView;
    QLabel *m_errorView;
    CariListView *m_list;
    QScrollArea *m_emptyArea;
    QWidget *m_emptyCanvas;
    QLabel *m_emptyIcon;
    QLabel *m_emptyTitle;
    QLabel *m_emptyText;
    QPushButton *m_emptyAdd;
    QPushButton *m_fab;
    QWidget *m_controls;
    QBoxLayout *m_filterRow;
};

} // namespace lidora
