/*
 * Builds the current-account list screen on top of RecordListPage. The base supplies the search
 * box, the active-only switch, the count and the record actions; this page adds a kind dropdown
 * beside the search, the empty-state panel and the card view. Every filter change goes through
 * applyFilter, which sets a CariListFilter on the model and then calls filterChanged.
 * updateEmptyState chooses the empty-state texts by whether any filter is on. bindList connects
 * the shared notifier, the model and the view, with companyName as the text the base page uses for
 * a record.
 */
#include "features/cari/presentation/pages/cari_list_page.h"

#include "core/router/navigator.h"
#include "core/theme/app_colors.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/centred_text.h"
#include "core/widgets/icons.h"
#include "core/widgets/labelled_fields.h"
#include "features/cari/presentation/cari_routes.h"
#include "features/cari/presentation/providers/cari_providers.h"
#include "features/cari/presentation/widgets/cari_card_list.h"
#include "features/cari/presentation/widgets/cari_type_style.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lidora {

namespace {

// The routes are passed as function pointers, so the base page builds the create, detail and edit
// paths itself.
RecordListSetup cariListSetup()
{
    RecordListSetup setup;
    setup.namePrefix = QStringLiteral("cari");
    setup.title = QStringLiteral("Cari Listesi");
    setup.addLabel = QStringLiteral("Yeni Cari");
    setup.searchLabel = QStringLiteral("Cari ara");
    setup.searchHint = QStringLiteral("Kod, firma, yetkili, telefon, şehir...");
    setup.activeOnlyLabel = QStringLiteral("Sadece aktif kayıtlar");
    setup.countText = QStringLiteral("Toplam %1 kayıt gösteriliyor");
    setup.loadErrorText = QStringLiteral("Cari listesi yüklenemedi.");
    setup.deleteTitle = QStringLiteral("Cari silinsin mi?");
    setup.createRoute = &cari::routes::create;
    setup.detailRoute = &cari::routes::detail;
    setup.editRoute = &cari::routes::edit;
    return setup;
}

} // namespace

CariListPage::CariListPage(QWidget *parent)
    : RecordListPage(cariListSetup(), parent)
    , m_notifier(cariListProvider())
    , m_model(new CariListModel(this))
{
    setObjectName(QStringLiteral("page"));
    // The type filter is built before bindList because applyFilter reads m_typeCombo.
    addBesideSearch(buildTypeFilter(), 2);
    buildEmptyState();
    auto *list = new CariListView(this);
    list->setModel(m_model);
    // The lambda gives the base page each record's company name as its display text.
    bindList(m_notifier, m_model, list, [](const CariModel &cari) { return cari.companyName; });
}

QWidget *CariListPage::buildTypeFilter()
{
    auto *typeBox = new QWidget(this);
    auto *typeLayout = new QVBoxLayout(typeBox);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->setSpacing(6);
    auto *typeLabel = new QLabel(QStringLiteral("Cari Tipi"), typeBox);
    typeLabel->setProperty("role", QStringLiteral("fieldLabel"));
    m_typeCombo = new QComboBox(typeBox);
    m_typeCombo->setObjectName(QStringLiteral("cariTypeFilter"));
    m_typeCombo->setMinimumHeight(48);
    decorateField(m_typeCombo, QStringLiteral("Cari Tipi"));
    addDropdownArrow(m_typeCombo);
    // "Tümü" carries an invalid QVariant, which applyFilter reads as "no kind filter". Each kind
    // item carries its enum value as an int.
    m_typeCombo->addItem(QStringLiteral("Tümü"), QVariant());
    for (CariType type : allCariTypes())
        m_typeCombo->addItem(Icons::icon(cariTypeStyle(type).icon, cariTypeStyle(type).color, 18), cariTypeLabel(type),
                             static_cast<int>(type));
    // Setting the buddy links the "Cari Tipi" label to the combo box.
    typeLabel->setBuddy(m_typeCombo);
    typeLayout->addWidget(typeLabel);
    typeLayout->addWidget(m_typeCombo);
    // Any change of selection refilters at once.
    connect(m_typeCombo, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
    return typeBox;
}

void CariListPage::buildEmptyState()
{
    // The empty-state widgets are parented to the canvas that owns the base page's empty layout.
    QWidget *canvas = emptyLayout()->parentWidget();
    QVBoxLayout *layout = emptyLayout();
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(10);
    layout->addStretch();
    m_emptyIcon = new QLabel(canvas);
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    m_emptyTitle = centredTextLabel(QString(), 18, 800, AppColors::ink, canvas);
    m_emptyTitle->setObjectName(QStringLiteral("emptyTitle"));
    m_emptyText = centredTextLabel(QString(), 14, 500, AppColors::label, canvas);
    m_emptyText->setObjectName(QStringLiteral("emptyText"));
    m_emptyAdd = new BusyButton(QStringLiteral("Yeni Cari Ekle"), QStringLiteral("add"), BusyButton::Variant::Filled, canvas);
    m_emptyAdd->setObjectName(QStringLiteral("emptyAddButton"));
    // The button pushes the create form directly and does not reload the list first.
    connect(m_emptyAdd, &QPushButton::clicked, this, [this] { openNewWithoutReload(); });
    layout->addWidget(m_emptyIcon);
    layout->addWidget(m_emptyTitle);
    layout->addWidget(m_emptyText);
    layout->addSpacing(6);
    layout->addWidget(m_emptyAdd, 0, Qt::AlignCenter);
    layout->addStretch();
}

void CariListPage::applyFilter()
{
    CariListFilter filter;
    filter.search = searchField()->text().trimmed();
    const QVariant type = m_typeCombo->currentData();
    // Only a real kind item sets filter.type; the "Tümü" item leaves it unset.
    if (type.isValid())
        filter.type = static_cast<CariType>(type.toInt());
    filter.activeOnly = activeOnly();
    m_model->setFilter(filter);
    // The model gets the new filter first, so the base page sees the updated rows when it is told.
    filterChanged();
}

void CariListPage::updateEmptyState()
{
    // An empty result while filtering shows a filter icon and a hint to change the filters.
    // Otherwise the list really has no records, so the "add" button is shown; it is hidden while
    // any filter is on.
    const bool filtering = m_model->filter().isFiltering();
    m_emptyIcon->setPixmap(Icons::pixmap(filtering ? QStringLiteral("filter_alt_off") : QStringLiteral("groups"),
                                         AppColors::hint, 56, devicePixelRatioF()));
    m_emptyTitle->setText(filtering ? QStringLiteral("Filtreye uygun kayıt bulunamadı") : QStringLiteral("Henüz cari kaydı yok"));
    m_emptyText->setText(filtering ? QStringLiteral("Arama ve filtre alanlarını değiştirerek tekrar deneyin.")
                                   : QStringLiteral("İlk cari kaydını oluşturarak listeyi doldurabilirsin."));
    m_emptyAdd->setVisible(!filtering);
}

QCoro::Task<> CariListPage::openNewWithoutReload()
{
    // The form's save already refreshes the shared list.
    co_await Navigator::push(cari::routes::create());
}

} // namespace lidora
