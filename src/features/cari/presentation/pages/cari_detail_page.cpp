#include "features/cari/presentation/pages/cari_detail_page.h"

#include "core/router/home_routes.h"
#include "core/router/navigator.h"
#include "features/cari/presentation/cari_routes.h"
#include "core/network/errors.h"
#include "core/theme/app_colors.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/centered_column.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/icons.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/spinner.h"
#include "features/cari/presentation/providers/cari_providers.h"
#include "core/widgets/page.h"
#include "core/widgets/section_card.h"
#include "core/widgets/status_badge.h"
#include "core/widgets/top_bar.h"
#include "features/cari/presentation/widgets/cari_type_style.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace lidora {

namespace {

constexpr int kDetailWidth = 860;

// Buttons of equal width in one row, or one under the other on narrow windows.
class ButtonRow : public QWidget
{
public:
    ButtonRow(const QList<QWidget *> &buttons, QWidget *parent)
        : QWidget(parent)
        , m_buttons(buttons)
        , m_grid(new QGridLayout(this))
    {
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setSpacing(12);
        arrange(true);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const bool wide = width() >= 540;
        if (wide != m_wide)
            arrange(wide);
    }

private:
    void arrange(bool wide)
    {
        m_wide = wide;
        for (QWidget *button : m_buttons)
            m_grid->removeWidget(button);
        for (int i = 0; i < m_buttons.size(); ++i) {
            if (wide)
                m_grid->addWidget(m_buttons[i], 0, i);
            else
                m_grid->addWidget(m_buttons[i], i, 0);
        }
        for (int i = 0; i < m_buttons.size(); ++i)
            m_grid->setColumnStretch(i, wide ? 1 : (i == 0 ? 1 : 0));
    }

    QList<QWidget *> m_buttons;
    QGridLayout *m_grid;
    bool m_wide = true;
};

} // namespace

CariDetailPage::CariDetailPage(qint64 id, QWidget *parent)
    : Page(parent)
    , m_id(id)
    , m_notifier(cariListProvider())
{
    auto *bar = new CentredTopBar(QStringLiteral("Cari Detay"), QStringLiteral("Cari Listesine Dön"), this);
    connect(bar, &CentredTopBar::leadingClicked, this, &CariDetailPage::goCariList);
    QToolButton *home = bar->addAction(QStringLiteral("home"), QStringLiteral("Ana Menü"));
    connect(home, &QToolButton::clicked, this, [] { Navigator::go(home::routes::home()); });
    contentLayout()->addWidget(bar);

    m_views = new QStackedWidget(this);
    m_loadingView = new QWidget(m_views);
    auto *loadingLayout = new QVBoxLayout(m_loadingView);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new Spinner(36, AppColors::navy, m_loadingView), 0, Qt::AlignCenter);
    loadingLayout->addStretch();
    m_views->addWidget(m_loadingView);
    m_message = new QLabel(m_views);
    m_message->setObjectName(QStringLiteral("detailMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setContentsMargins(24, 24, 24, 24);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_views->addWidget(m_message);
    m_content = buildContent();
    m_views->addWidget(m_content);
    contentLayout()->addWidget(m_views, 1);

    connect(&m_notifier, &StateNode::changed, this, &CariDetailPage::refresh);
    // Watching the shared list makes it load when nothing has read it yet.
    m_notifier.value();
    refresh();
}

QWidget *CariDetailPage::buildContent()
{
    const CenteredColumn frame = makeCenteredColumn(m_views, kDetailWidth);
    auto *scroll = frame.scroll;
    scroll->setObjectName(QStringLiteral("cariDetailScroll"));
    QWidget *columnBox = frame.box;
    QVBoxLayout *column = frame.layout;

    // Head card: kind tile, name, code and kind, status badge.
    auto *head = new QFrame(columnBox);
    head->setObjectName(QStringLiteral("cariHeadCard"));
    head->setStyleSheet(QStringLiteral("QFrame#cariHeadCard { background: white; border: 1px solid %1; border-radius: 22px; }")
                            .arg(AppColors::divider.name()));
    auto *headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(18, 18, 18, 18);
    headLayout->setSpacing(14);
    m_tile = new QLabel(head);
    m_tile->setFixedSize(60, 60);
    m_tile->setAlignment(Qt::AlignCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_name = new QLabel(head);
    m_name->setObjectName(QStringLiteral("cariName"));
    m_name->setWordWrap(true);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 800; color: %1; background: transparent; border: none;")
                              .arg(AppColors::ink.name()));
    m_subtitle = new QLabel(head);
    m_subtitle->setObjectName(QStringLiteral("cariSubtitle"));
    m_subtitle->setWordWrap(true);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setStyleSheet(QStringLiteral("font-size: 14px; color: %1; background: transparent; border: none;")
                                  .arg(AppColors::label.name()));
    texts->addWidget(m_name);
    texts->addWidget(m_subtitle);
    m_badge = new StatusBadge(true, head);
    headLayout->addWidget(m_tile, 0, Qt::AlignVCenter);
    headLayout->addLayout(texts, 1);
    headLayout->addWidget(m_badge, 0, Qt::AlignVCenter);
    column->addWidget(head);

    m_codeRow = new DetailRow(QStringLiteral("Cari Kodu"), QString());
    m_typeRow = new DetailRow(QStringLiteral("Cari Tipi"), QString());
    m_authorizedRow = new DetailRow(QStringLiteral("Yetkili"), QString());
    column->addWidget(new DetailSection(QStringLiteral("Temel Bilgiler"), {m_codeRow, m_typeRow, m_authorizedRow}, columnBox));
    m_phoneRow = new DetailRow(QStringLiteral("Telefon"), QString());
    m_emailRow = new DetailRow(QStringLiteral("E-posta"), QString());
    column->addWidget(new DetailSection(QStringLiteral("İletişim"), {m_phoneRow, m_emailRow}, columnBox));
    m_taxOfficeRow = new DetailRow(QStringLiteral("Vergi Dairesi"), QString());
    m_taxNumberRow = new DetailRow(QStringLiteral("Vergi No"), QString());
    column->addWidget(new DetailSection(QStringLiteral("Vergi"), {m_taxOfficeRow, m_taxNumberRow}, columnBox));
    m_cityRow = new DetailRow(QStringLiteral("İl"), QString());
    m_districtRow = new DetailRow(QStringLiteral("İlçe"), QString());
    m_addressRow = new DetailRow(QStringLiteral("Adres"), QString());
    column->addWidget(new DetailSection(QStringLiteral("Adres"), {m_cityRow, m_districtRow, m_addressRow}, columnBox));
    m_notesRow = new DetailRow(QStringLiteral("Açıklama"), QString());
    column->addWidget(new DetailSection(QStringLiteral("Notlar"), {m_notesRow}, columnBox));

    m_editButton = new BusyButton(QStringLiteral("Düzenle"), QStringLiteral("edit"), BusyButton::Variant::Filled, columnBox);
    m_editButton->setObjectName(QStringLiteral("editButton"));
    connect(m_editButton, &QPushButton::clicked, this, [this] { pushEdit(); });
    m_activeButton = new BusyButton(QStringLiteral("Pasif Yap"), QStringLiteral("visibility_off"), BusyButton::Variant::Outlined, columnBox);
    m_activeButton->setObjectName(QStringLiteral("activeButton"));
    connect(m_activeButton, &QPushButton::clicked, this, [this] { toggleActive(); });
    m_deleteButton = new BusyButton(QStringLiteral("Sil"), QStringLiteral("delete_outline"), BusyButton::Variant::Filled, columnBox);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_deleteButton->setColors(AppColors::error, Qt::white);
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { confirmDelete(); });
    column->addSpacing(4);
    column->addWidget(new ButtonRow({m_editButton, m_activeButton, m_deleteButton}, columnBox));

    BusyButton *home = makeHomeButton(columnBox);
    column->addWidget(home);
    column->addStretch();

    return scroll;
}

void CariDetailPage::refresh()
{
    const AsyncValue<CariList> &state = m_notifier.peek();
    if (state.isLoading()) {
        m_views->setCurrentWidget(m_loadingView);
        return;
    }
    if (state.hasError()) {
        m_record.reset();
        m_message->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 600; color: %1;").arg(AppColors::error.name()));
        m_message->setText(QStringLiteral("Hata: ") + errorDisplayText(state.error()));
        m_views->setCurrentWidget(m_message);
        return;
    }
    for (const CariModel &cari : state.value()) {
        if (cari.id && *cari.id == m_id) {
            showRecord(cari);
            return;
        }
    }
    m_record.reset();
    m_message->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; color: %1;").arg(AppColors::label.name()));
    m_message->setText(QStringLiteral("Kayıt bulunamadı."));
    m_views->setCurrentWidget(m_message);
}

void CariDetailPage::showRecord(const CariModel &cari)
{
    m_record = cari;
    const CariTypeStyle style = cariTypeStyle(cari.cariType);
    m_tile->setPixmap(Icons::pixmap(style.icon, style.color, 30, devicePixelRatioF()));
    m_tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 18px; border: none;").arg(style.pale.name()));
    m_name->setText(cari.companyName);
    m_subtitle->setText(cari.cariCode + QStringLiteral(" • ") + cariTypeLabel(cari.cariType));
    m_badge->setActive(cari.isActive);

    m_codeRow->setValue(cari.cariCode);
    m_typeRow->setValue(cariTypeLabel(cari.cariType));
    m_authorizedRow->setValue(orDash(cari.authorizedName));
    m_phoneRow->setValue(orDash(cari.phone));
    m_emailRow->setValue(orDash(cari.email));
    m_taxOfficeRow->setValue(orDash(cari.taxOffice));
    m_taxNumberRow->setValue(orDash(cari.taxNumber));
    m_cityRow->setValue(cari.city);
    m_districtRow->setValue(cari.district);
    m_addressRow->setValue(orDash(cari.address));
    m_notesRow->setValue(orDash(cari.notes));

    if (cari.isActive)
        m_activeButton->setLabel(QStringLiteral("Pasif Yap"), QStringLiteral("visibility_off"));
    else
        m_activeButton->setLabel(QStringLiteral("Aktif Yap"), QStringLiteral("visibility"));
    m_views->setCurrentWidget(m_content);
}

void CariDetailPage::setBusy(bool busy)
{
    m_busy = busy;
    m_editButton->setEnabled(!busy);
    m_activeButton->setEnabled(!busy);
    m_deleteButton->setEnabled(!busy);
}

void CariDetailPage::goCariList()
{
    Navigator::popOr(cari::routes::list());
}

QCoro::Task<> CariDetailPage::pushEdit()
{
    co_await Navigator::push(cari::routes::edit(m_id));
}

QCoro::Task<> CariDetailPage::toggleActive()
{
    if (m_busy || !m_record || !m_record->id)
        co_return;
    QPointer<QWidget> self(this);
    const qint64 id = *m_record->id;
    const bool target = !m_record->isActive;
    setBusy(true);
    std::exception_ptr failure;
    try {
        co_await m_notifier.setActive(id, target);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!pageStillShown(self))
        co_return;
    setBusy(false);
    if (failure)
        MessageBar::show(this, cleanedErrorText(failure), MessageBar::Kind::Error);
}

QCoro::Task<> CariDetailPage::confirmDelete()
{
    if (m_busy || !m_record)
        co_return;
    QPointer<QWidget> self(this);
    const CariModel cari = *m_record;
    // A named value: GCC 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmOptions question;
    question.title = QStringLiteral("Cari silinsin mi?");
    question.text = cari.companyName + QStringLiteral(" kaydı silinecek.");
    question.confirmLabel = QStringLiteral("Sil");
    question.confirmIcon = QStringLiteral("delete_outline");
    question.destructive = true;
    const bool confirmed = co_await confirmDialog(this, question);
    if (!confirmed || !pageStillShown(self))
        co_return;
    setBusy(true);
    std::exception_ptr failure;
    try {
        co_await m_notifier.remove(cari.id.value_or(0));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!pageStillShown(self))
        co_return;
    setBusy(false);
    if (failure) {
        MessageBar::show(this, cleanedErrorText(failure), MessageBar::Kind::Error);
        co_return;
    }
    Navigator::go(cari::routes::list());
}

} // namespace lidora
