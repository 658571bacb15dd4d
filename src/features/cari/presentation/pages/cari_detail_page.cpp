/*
 * Shows one current account read-only, with edit, activate/deactivate and delete buttons, on top
 * of RecordDetailPage. The constructor builds the detail sections and buttons, then binds to the
 * cari list notifier. The first callback of that binding fills every row through showRecord, and
 * the second clears m_record. Toggling and deleting use m_record, the last record shown, and go
 * through the notifier via the base class's runAction and confirmDelete. ButtonRow places the
 * three buttons side by side or stacked, depending on the width.
 */
#include "features/cari/presentation/pages/cari_detail_page.h"

#include "core/router/navigator.h"
#include "core/theme/app_colors.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/icons.h"
#include "core/widgets/section_card.h"
#include "features/cari/presentation/cari_routes.h"
#include "features/cari/presentation/providers/cari_providers.h"
#include "features/cari/presentation/widgets/cari_type_style.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace lidora {

namespace {

// Buttons of equal width in one row, or one under the other on narrow windows.
class ButtonRow : public QWidget
{
public:
    // Starts in the wide layout; a resize below 540 pixels switches it to the stacked one.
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
        // Re-arranges only when the width crosses 540: going from 600 to 560 does nothing, while
        // going from 560 to 520 stacks the buttons.
        const bool wide = width() >= 540;
        if (wide != m_wide)
            arrange(wide);
    }

private:
    void arrange(bool wide)
    {
        m_wide = wide;
        // Each button is removed before it is added at its new cell; the buttons stay in this
        // grid, and only their cells change.
        for (QWidget *button : m_buttons)
            m_grid->removeWidget(button);
        for (int i = 0; i < m_buttons.size(); ++i) {
            if (wide)
                m_grid->addWidget(m_buttons[i], 0, i);
            else
                m_grid->addWidget(m_buttons[i], i, 0);
        }
        // Wide: every column stretches equally. Stacked: all buttons sit in column 0, which alone
        // keeps stretch 1 so they fill the width, and the leftover columns are reset to 0.
        for (int i = 0; i < m_buttons.size(); ++i)
            m_grid->setColumnStretch(i, wide ? 1 : (i == 0 ? 1 : 0));
    }

    QList<QWidget *> m_buttons;
    QGridLayout *m_grid;
    bool m_wide = true;
};

} // namespace

namespace {

// The shared page is configured through this setup, with object-name prefixes, texts, the back
// route and the delete dialog's title.
RecordDetailSetup cariDetailSetup()
{
    RecordDetailSetup setup;
    setup.namePrefix = QStringLiteral("cari");
    setup.subtitleName = QStringLiteral("cariSubtitle");
    setup.title = QStringLiteral("Cari Detay");
    setup.backLabel = QStringLiteral("Cari Listesine Dön");
    setup.backRoute = cari::routes::list();
    setup.deleteTitle = QStringLiteral("Cari silinsin mi?");
    return setup;
}

} // namespace

CariDetailPage::CariDetailPage(qint64 id, QWidget *parent)
    : RecordDetailPage(id, cariDetailSetup(), parent)
    , m_notifier(cariListProvider())
{
    // bindRecord comes last, so the rows and buttons that showRecord writes to already exist when
    // it first runs.
    buildContent();
    finishContent();
    bindRecord(
        m_notifier, [this](const CariModel &cari) { showRecord(cari); }, [this] { m_record.reset(); });
}

void CariDetailPage::buildContent()
{
    QWidget *columnBox = this->columnBox();
    QVBoxLayout *column = this->column();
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

    // The buttons are parented to the column box; ButtonRow only places them in its grid.
    m_editButton = new BusyButton(QStringLiteral("Düzenle"), QStringLiteral("edit"), BusyButton::Variant::Filled, columnBox);
    m_editButton->setObjectName(QStringLiteral("editButton"));
    connect(m_editButton, &QPushButton::clicked, this, [this] { pushEdit(); });
    m_activeButton = new BusyButton(QStringLiteral("Pasif Yap"), QStringLiteral("visibility_off"), BusyButton::Variant::Outlined, columnBox);
    m_activeButton->setObjectName(QStringLiteral("activeButton"));
    connect(m_activeButton, &QPushButton::clicked, this, [this] { toggleActive(); });
    m_deleteButton = new BusyButton(QStringLiteral("Sil"), QStringLiteral("delete_outline"), BusyButton::Variant::Filled, columnBox);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    // The delete button gets the error color with white, setting it apart from the filled edit
    // button.
    m_deleteButton->setColors(AppColors::error, Qt::white);
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteRecord(); });
    column->addSpacing(4);
    column->addWidget(new ButtonRow({m_editButton, m_activeButton, m_deleteButton}, columnBox));
    setActionButtons({m_editButton, m_activeButton, m_deleteButton});
}

void CariDetailPage::showRecord(const CariModel &cari)
{
    // The copy is kept for the actions, which work on the record as last shown, not on a fresh
    // lookup.
    m_record = cari;
    const CariTypeStyle style = cariTypeStyle(cari.cariType);
    // The icon is drawn at 30 pixels, scaled by the screen's device pixel ratio.
    headTile()->setPixmap(Icons::pixmap(style.icon, style.color, 30, devicePixelRatioF()));
    headTile()->setStyleSheet(QStringLiteral("background: %1; border-radius: 18px; border: none;").arg(style.pale.name()));
    headName()->setText(cari.companyName);
    headSubtitle()->setText(cari.cariCode + QStringLiteral(" • ") + cariTypeLabel(cari.cariType));

    m_codeRow->setValue(cari.cariCode);
    m_typeRow->setValue(cariTypeLabel(cari.cariType));
    // The code, city and district are shown as they are, so an empty city leaves a blank row
    // instead of a dash.
    m_authorizedRow->setValue(orDash(cari.authorizedName));
    m_phoneRow->setValue(orDash(cari.phone));
    m_emailRow->setValue(orDash(cari.email));
    m_taxOfficeRow->setValue(orDash(cari.taxOffice));
    m_taxNumberRow->setValue(orDash(cari.taxNumber));
    m_cityRow->setValue(cari.city);
    m_districtRow->setValue(cari.district);
    m_addressRow->setValue(orDash(cari.address));
    m_notesRow->setValue(orDash(cari.notes));
    showActive(cari.isActive, m_activeButton);
}

QCoro::Task<> CariDetailPage::pushEdit()
{
    // Uses the page's id rather than m_record, so the edit route is reachable even before a record
    // is shown.
    co_await Navigator::push(cari::routes::edit(id()));
}

QCoro::Task<> CariDetailPage::toggleActive()
{
    // With no record shown yet, or one without an id, there is nothing to toggle.
    if (!m_record || !m_record->id)
        co_return;
    CariListNotifier *notifier = &m_notifier;
    // The id and the wanted state are captured at click time, so the action sets the opposite of
    // the state shown then, even if m_record changes before it runs.
    std::function<QCoro::Task<>()> action = [notifier, recordId = *m_record->id, target = !m_record->isActive] {
        return notifier->setActive(recordId, target);
    };
    const QString noMessage;
    co_await runAction(action, noMessage);
}

QCoro::Task<> CariDetailPage::deleteRecord()
{
    if (!m_record)
        co_return;
    CariListNotifier *notifier = &m_notifier;
    // A record without an id passes 0 to remove.
    std::function<QCoro::Task<>()> remove = [notifier, recordId = m_record->id.value_or(0)] { return notifier->remove(recordId); };
    // The name is copied before the await, since m_record may be replaced while the dialog is
    // open.
    const QString name = m_record->companyName;
    co_await confirmDelete(name, remove);
}

} // namespace lidora
