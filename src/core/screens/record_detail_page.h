#pragma once

#include "core/network/errors.h"
#include "core/state/state_node.h"
#include "core/widgets/page.h"

#include <QCoro/QCoroTask>

#include <functional>

class QFrame;
class QLabel;
class QVBoxLayout;

namespace lidora {

class BusyButton;
class LoadStateStack;
class StatusBadge;

// What one record detail screen says. Object names are made from `namePrefix`: "cari" gives
// "cariDetailScroll", "cariHeadCard" and "cariName".
struct RecordDetailSetup
{
    QString namePrefix;
    QString subtitleName; // object name of the line under the name
    QString title;        // "Cari Detay"
    QString backLabel;    // "Cari Listesine Dön"
    QString backRoute;    // where the back arrow goes when there is nothing to go back to, and where a deletion ends
    QString deleteTitle;  // the question before the record is deleted
    int width = 860;
};

// A read-only screen of one record of a shared list: the top bar with "Ana Menü", then the data area
// (a spinner until the list is there, "Hata: ..." with "Tekrar Dene", "Kayıt bulunamadı.", or the
// record): a head card (tile, name, the line under it, the status badge), the screen's sections and
// buttons, and the home button. It keeps no copy of the list: it shows the list's record with its id,
// so every reload of the list redraws it; while a reload runs the record stays on screen. Its actions
// run one at a time with the action buttons disabled (runScreenAction).
//
// A screen adds its sections to column(), calls finishContent() and then bindRecord().
class RecordDetailPage : public Page
{
    Q_OBJECT
public:
    qint64 id() const { return m_id; }

protected:
    RecordDetailPage(qint64 id, RecordDetailSetup setup, QWidget *parent = nullptr);

    QWidget *columnBox() const { return m_columnBox; }
    QVBoxLayout *column() const { return m_column; }
    QWidget *content() const { return m_content; }
    QLabel *headTile() const { return m_tile; }
    QLabel *headName() const { return m_name; }
    QLabel *headSubtitle() const { return m_subtitle; }
    StatusBadge *headBadge() const { return m_badge; }
    // A white card with rounded corners, named `name`, as the head card.
    static QFrame *whiteCard(const QString &name, QWidget *parent);

    // Adds the home button under the sections.
    void finishContent();
    // The buttons disabled while an action runs.
    void setActionButtons(QList<BusyButton *> buttons) { m_actionButtons = std::move(buttons); }

    // Follows `notifier`'s list: `show` gets the record with this screen's id whenever the list
    // changes, `forget` is called when there is none to show.
    template <class Notifier, class Show>
    void bindRecord(Notifier &notifier, Show show, std::function<void()> forget);

    // Runs `action` with the action buttons disabled; its failure shows its cleaned text, its success
    // `success` when that is not empty. A second action while one runs does nothing.
    QCoro::Task<bool> runAction(std::function<QCoro::Task<>()> action, QString success);
    // Asks "<name> kaydı silinecek.", runs `remove` and goes to the list.
    QCoro::Task<> confirmDelete(QString name, std::function<QCoro::Task<>()> remove);
    // Shows the active flag on the head badge and on the button that switches it.
    void showActive(bool active, BusyButton *switchButton);

    void leave();
    // Shows the list's record again (after a change the list does not announce).
    void refreshRecord()
    {
        if (m_refresh)
            m_refresh();
    }

private:
    void connectRetry(std::function<void()> retry);
    void showLoading(bool recordShown);
    void showListError(const QString &text);
    void showMissing();
    void showRecordView();

    qint64 m_id;
    RecordDetailSetup m_setup;
    QList<BusyButton *> m_actionButtons;
    LoadStateStack *m_views;
    QWidget *m_content;
    QWidget *m_columnBox;
    QVBoxLayout *m_column;
    QLabel *m_tile;
    QLabel *m_name;
    QLabel *m_subtitle;
    StatusBadge *m_badge;
    bool m_recordShown = false;
    std::function<void()> m_refresh;
};

template <class Notifier, class Show>
void RecordDetailPage::bindRecord(Notifier &notifier, Show show, std::function<void()> forget)
{
    m_refresh = [this, &notifier, show, forget] {
        const auto &state = notifier.peek();
        if (state.isLoading()) {
            showLoading(m_recordShown);
            return;
        }
        if (state.hasError()) {
            m_recordShown = false;
            forget();
            showListError(errorDisplayText(state.error()));
            return;
        }
        for (const auto &record : state.value()) {
            if (record.id && *record.id == m_id) {
                m_recordShown = true;
                show(record);
                showRecordView();
                return;
            }
        }
        m_recordShown = false;
        forget();
        showMissing();
    };
    connect(&notifier, &StateNode::changed, this, [this] { m_refresh(); });
    connectRetry([&notifier] { notifier.load(); });
    // Watching the shared list makes it load when nothing has read it yet.
    notifier.value();
    m_refresh();
}

} // namespace lidora
