/*
 * Builds the read-only record screen and routes the list's state to its data area. The constructor
 * lays out the top bar, a LoadStateStack whose content is a centred scroll column, and the head
 * card at the top of that column. A screen then adds its sections to the column and calls
 * finishContent(). bindRecord() in the header then calls the private show* methods on every list
 * change and wires "Tekrar Dene" through connectRetry(). Actions go through runAction(), which
 * disables every button given to setActionButtons() while runScreenAction() runs. confirmDelete()
 * ends on backRoute only when the removal succeeded.
 */
#include "core/screens/record_detail_page.h"

#include "core/router/home_routes.h"
#include "core/router/navigator.h"
#include "core/screens/load_state_stack.h"
#include "core/screens/screen_action.h"
#include "core/theme/app_colors.h"
#include "core/theme/style_role.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/centered_column.h"
#include "core/widgets/status_badge.h"
#include "core/widgets/top_bar.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace lidora {

RecordDetailPage::RecordDetailPage(qint64 id, RecordDetailSetup setup, QWidget *parent)
    : Page(parent)
    , m_id(id)
    , m_setup(std::move(setup))
{
    // The back arrow calls leave(), which pops the navigation stack or goes to backRoute when
    // there is nothing to pop.
    auto *bar = new CentredTopBar(m_setup.title, m_setup.backLabel, this);
    connect(bar, &CentredTopBar::leadingClicked, this, &RecordDetailPage::leave);
    QToolButton *home = bar->addAction(QStringLiteral("home"), QStringLiteral("Ana Menü"));
    connect(home, &QToolButton::clicked, this, [] { Navigator::go(home::routes::home()); });
    contentLayout()->addWidget(bar);

    // The stack takes over the scroll area as its content. Sections go into m_column, inside
    // m_columnBox, so they scroll together with the head card.
    m_views = new LoadStateStack(this);
    // The same label carries both the error text and the "Kayıt bulunamadı." message, so one
    // object name covers both.
    m_views->messageLabel()->setObjectName(QStringLiteral("detailMessage"));
    const CenteredColumn frame = makeCenteredColumn(m_views, m_setup.width);
    frame.scroll->setObjectName(m_setup.namePrefix + QStringLiteral("DetailScroll"));
    m_content = frame.scroll;
    m_columnBox = frame.box;
    m_column = frame.layout;
    m_views->setContent(m_content);
    contentLayout()->addWidget(m_views, 1);

    // Head card: the tile, the name and the line under it, the status badge.
    QFrame *head = whiteCard(m_setup.namePrefix + QStringLiteral("HeadCard"), m_columnBox);
    auto *headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(18, 18, 18, 18);
    headLayout->setSpacing(14);
    m_tile = new QLabel(head);
    m_tile->setFixedSize(60, 60);
    m_tile->setAlignment(Qt::AlignCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_name = new QLabel(head);
    m_name->setObjectName(m_setup.namePrefix + QStringLiteral("Name"));
    m_name->setWordWrap(true);
    // Plain text keeps a record name containing markup characters shown exactly as stored.
    m_name->setTextFormat(Qt::PlainText);
    setStyleRole(m_name, QStringLiteral("record-title"));
    m_subtitle = new QLabel(head);
    m_subtitle->setObjectName(m_setup.subtitleName);
    m_subtitle->setWordWrap(true);
    m_subtitle->setTextFormat(Qt::PlainText);
    setStyleRole(m_subtitle, QStringLiteral("record-subtitle"));
    texts->addWidget(m_name);
    texts->addWidget(m_subtitle);
    m_badge = new StatusBadge(true, head);
    headLayout->addWidget(m_tile, 0, Qt::AlignVCenter);
    headLayout->addLayout(texts, 1);
    headLayout->addWidget(m_badge, 0, Qt::AlignVCenter);
    m_column->addWidget(head);
}

QFrame *RecordDetailPage::whiteCard(const QString &name, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(name);
    // The id selector styles only this frame. Child QLabels, which are QFrames too, get no border
    // or background from it.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; border-radius: 22px; }")
                            .arg(name, AppColors::divider.name()));
    return card;
}

void RecordDetailPage::finishContent()
{
    // Appends after whatever the screen has added, so it must come after the sections. The stretch
    // then holds everything at the top of the scroll area.
    m_column->addWidget(makeHomeButton(m_columnBox));
    m_column->addStretch();
}

void RecordDetailPage::connectRetry(std::function<void()> retry)
{
    // "Tekrar Dene" reads the list again, once.
    connect(m_views, &LoadStateStack::retryRequested, this, [retry] { retry(); });
}

void RecordDetailPage::showLoading(bool recordShown)
{
    // A reload keeps the record on screen until the new list arrives.
    if (!recordShown)
        m_views->showLoading();
}

void RecordDetailPage::showListError(const QString &text)
{
    m_views->showError(QStringLiteral("Hata: ") + text);
}

void RecordDetailPage::showMissing()
{
    m_views->showMessage(QStringLiteral("Kayıt bulunamadı."));
}

void RecordDetailPage::showRecordView()
{
    m_views->showContent();
}

void RecordDetailPage::showActive(bool active, BusyButton *switchButton)
{
    m_badge->setActive(active);
    if (active)
        switchButton->setLabel(QStringLiteral("Pasif Yap"), QStringLiteral("visibility_off"));
    else
        switchButton->setLabel(QStringLiteral("Aktif Yap"), QStringLiteral("visibility"));
}

void RecordDetailPage::leave()
{
    Navigator::popOr(m_setup.backRoute);
}

QCoro::Task<bool> RecordDetailPage::runAction(std::function<QCoro::Task<>()> action, QString success)
{
    // Reads m_actionButtons at each call, so setActionButtons() must run before the first action
    // for the buttons to be disabled.
    std::function<void(bool)> setBusy = [this](bool busy) {
        for (BusyButton *button : m_actionButtons)
            button->setEnabled(!busy);
    };
    ActionReport report;
    report.success = success;
    // Returns runScreenAction's result unchanged. The caller gets false when the action failed or
    // did not run.
    const bool done = co_await runScreenAction(this, setBusy, action, report);
    co_return done;
}

QCoro::Task<> RecordDetailPage::confirmDelete(QString name, std::function<QCoro::Task<>()> remove)
{
    // A delete pressed while another action runs returns before the question is asked.
    if (screenActionRunning(this))
        co_return;
    // Named values: GCC 12 destroys a temporary made inside a co_await expression twice.
    const QString question = name + QStringLiteral(" kaydı silinecek.");
    const bool confirmed = co_await confirmDeletion(this, m_setup.deleteTitle, question);
    if (!confirmed)
        co_return;
    // An empty success text means no success message is shown. The screen leaves instead.
    const QString noMessage;
    const bool removed = co_await runAction(remove, noMessage);
    // Uses go() rather than popOr(): the deleted record's screen must not stay reachable on the
    // back stack.
    if (removed)
        Navigator::go(m_setup.backRoute);
}

} // namespace lidora
