#pragma once

#include "core/network/errors.h"
#include "core/network/read_on_pool.h"
#include "core/state/state_node.h"
#include "core/widgets/page.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <type_traits>
#include <utility>

class QAbstractItemModel;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace lidora {

class CardListView;
class LoadStateStack;
class SwitchTile;

// What one record list screen says and where it leads. Object names are made from `namePrefix`:
// "cari" gives "cariSearch", "cariListBody", "cariListLoading", "cariListError", "cariListSummary",
// "cariListProgress", "cariSummaryError", "cariEmptyState", "newCariAction" and "newCariFab".
struct RecordListSetup
{
    QString namePrefix;
    QString title;           // the top bar
    QString addLabel;        // the top bar's add action and the floating button
    QString searchLabel;     // the search field's label and spoken name
    QString searchHint;
    QString activeOnlyLabel; // the switch of the summary line
    QString countText;       // the switch's subtitle, "%1" the number of shown records
    QString loadErrorText;   // the first line of the list area when the list could not be read
    QString deleteTitle;     // the question before a record is deleted

    std::function<QString()> createRoute;
    std::function<QString(qint64)> detailRoute;
    std::function<QString(qint64)> editRoute;

    // The shape of the controls above the list.
    int searchLabelSpacing = 6;
    int controlsSpacing = 10;
    int summaryHeight = 52;
    bool progressCentred = true;        // the progress bar in the middle of the summary line, else at its top
    bool summaryErrorAtTop = false;     // the error of the summary line at its top left
    int emptyHeightPercent = 60;        // the empty state's least height, so that it can still be pulled down
};

// A list screen of records from a shared list: the top bar with an add action, the search row, the
// summary line (a thin progress bar while loading, the error, or the filters with the active-only
// switch and the count of shown records), the records as cards (or the empty state), the floating add
// button and the home button. Opening the screen loads the list afresh, and so does every return from a
// screen it pushed; "Tekrar Dene", pull-to-refresh and F5 load it as well. Ctrl+N opens a new record,
// Ctrl+F goes to the search field, Enter there moves on to the cards.
//
// A screen builds its model and card view, adds its own filters (addBesideSearch, addSummaryFilter) and
// calls bindList last in its constructor.
class RecordListPage : public Page
{
    Q_OBJECT
public:
    QLineEdit *searchField() const { return m_search; }
    bool activeOnly() const;

protected:
    RecordListPage(RecordListSetup setup, QWidget *parent = nullptr);

    // A control beside the search field (under it on narrow windows).
    void addBesideSearch(QWidget *widget, int stretch);
    // A control before the active-only switch in the summary line.
    void addSummaryFilter(QWidget *widget);
    // The layout of the empty state, for the screen to fill.
    QVBoxLayout *emptyLayout() const;
    QScrollArea *emptyArea() const { return m_emptyArea; }

    // Wires the screen to its shared list: `notifier` gives the list's state and loads and removes
    // records, `model` shows them through `list`, `nameOf` names a record in the delete question.
    template <class Notifier, class Model, class NameOf>
    void bindList(Notifier &notifier, Model *model, CardListView *list, NameOf nameOf);

    // Gives the model the filter of the controls and then calls filterChanged().
    virtual void applyFilter() = 0;
    void filterChanged();
    // Fills the empty state before it shows; `filtering` when a filter hides every record.
    virtual void updateEmptyState() {}

    QCoro::Task<> pushAndReload(QString location);
    void startLoad();

    void resizeEvent(QResizeEvent *event) override;

private:
    struct Row
    {
        qint64 id = 0;
        QString name;
    };

    QWidget *buildControls();
    QWidget *buildEmptyState();
    void connectList();
    void showLoadingState();
    void showErrorState(const QString &text);
    void showList();
    void updateSummary();
    void placeFloatingButton();
    QCoro::Task<> confirmDelete(int row);

    template <class Notifier, class Model>
    static QCoro::Task<> showPrepared(QPointer<RecordListPage> self, Notifier *notifier, Model *model,
                                      QList<typename std::decay_t<decltype(std::declval<Model>().recordAt(0))>> records);

    RecordListSetup m_setup;
    std::function<QCoro::Task<>()> m_load;
    std::function<QCoro::Task<>(qint64)> m_remove;
    std::function<Row(int)> m_rowAt;
    std::function<void()> m_refresh;
    std::function<bool()> m_dataShown;

    QAbstractItemModel *m_model = nullptr;
    CardListView *m_list = nullptr;
    QLineEdit *m_search;
    QBoxLayout *m_filterRow;
    QStackedWidget *m_summary;
    QProgressBar *m_progress;
    QLabel *m_summaryError;
    SwitchTile *m_activeOnly;
    QWidget *m_summaryContent;
    LoadStateStack *m_body;
    QScrollArea *m_emptyArea;
    QWidget *m_emptyCanvas;
    QPushButton *m_fab;
};

template <class Notifier, class Model>
QCoro::Task<> RecordListPage::showPrepared(QPointer<RecordListPage> self, Notifier *notifier, Model *model,
                                           QList<typename std::decay_t<decltype(std::declval<Model>().recordAt(0))>> records)
{
    auto prepare = [records] {
        typename Model::SearchIndex index;
        index.reset(records);
        return index;
    };
    typename Model::SearchIndex index = co_await onPool(std::move(prepare));
    if (!self)
        co_return;
    // A newer list (or an error, or a reload) arrived meanwhile: its own change shows it.
    const auto &state = notifier->peek();
    if (state.isLoading() || !state.hasData() || !state.value().isSharedWith(records))
        co_return;
    model->setIndex(std::move(index));
    self->showList();
}

template <class Notifier, class Model, class NameOf>
void RecordListPage::bindList(Notifier &notifier, Model *model, CardListView *list, NameOf nameOf)
{
    m_model = model;
    m_list = list;
    m_load = [&notifier] { return notifier.load(); };
    m_remove = [&notifier](qint64 id) { return notifier.remove(id); };
    m_rowAt = [model, nameOf](int row) {
        const auto &record = model->recordAt(row);
        return Row{record.id.value_or(0), nameOf(record)};
    };
    m_dataShown = [&notifier, model] { return notifier.peek().hasData() && model->holds(notifier.peek().value()); };
    m_refresh = [this, &notifier, model] {
        const auto &state = notifier.peek();
        if (state.isLoading()) {
            showLoadingState();
            return;
        }
        if (state.hasError()) {
            showErrorState(errorDisplayText(state.error()));
            return;
        }
        // A long list is prepared (search keys, order) on the thread pool while the spinner stays.
        if (!model->holds(state.value()) && state.value().size() >= kPrepareOnPoolFrom) {
            showLoadingState();
            showPrepared(QPointer<RecordListPage>(this), &notifier, model, state.value());
            return;
        }
        model->setRecords(state.value());
        showList();
    };
    connectList();
    connect(&notifier, &StateNode::changed, this, [this] { m_refresh(); });
    m_refresh();
    // Every opening fetches a fresh list, right after the screen is built (not inside the build).
    QTimer::singleShot(0, this, &RecordListPage::startLoad);
}

} // namespace lidora
