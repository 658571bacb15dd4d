#include "features/stok/presentation/pages/stock_form_page.h"

#include "core/router/home_routes.h"
#include "core/router/navigator.h"
#include "features/stok/presentation/stok_routes.h"
#include "core/network/errors.h"
#include "core/theme/app_colors.h"
#include "core/utils/json.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/centered_column.h"
#include "core/widgets/icons.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/spinner.h"
#include "core/widgets/centred_text.h"
#include "core/widgets/form_states.h"
#include "core/widgets/labelled_fields.h"
#include "core/widgets/page.h"
#include "core/widgets/section_card.h"
#include "core/widgets/toggle_switch.h"
#include "core/widgets/top_bar.h"
#include "features/stok/data/models/stock_model.h"
#include "features/stok/presentation/providers/stock_providers.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>

namespace lidora {

namespace {

constexpr int kStockFormWidth = 860;

// Fields side by side, or one under the other when the row is narrow.
class FieldRow : public QWidget
{
public:
    FieldRow(const QList<QWidget *> &fields, QWidget *parent)
        : QWidget(parent)
        , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(14);
        for (QWidget *field : fields)
            m_layout->addWidget(field, 1, Qt::AlignTop);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const auto direction = width() < 520 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
        if (m_layout->direction() != direction)
            m_layout->setDirection(direction);
    }

private:
    QBoxLayout *m_layout;
};

FormField *makeField(const QString &label, const QString &hint, const char *objectName, QWidget *parent, int lines = 1)
{
    auto *field = new FormField(label, hint, lines, parent);
    field->setObjectName(QLatin1String(objectName));
    return field;
}

} // namespace

// --- Rules -------------------------------------------------------------------------------------------

QString StockFormPage::requiredValidator(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Bu alan zorunludur.");
    if (trimmed.size() < 2)
        return QStringLiteral("En az 2 karakter giriniz.");
    return {};
}

QString StockFormPage::numberValidator(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Bu alan zorunludur.");
    const std::optional<double> value = parseUserNumber(text);
    if (!value)
        return QStringLiteral("Geçerli bir sayı giriniz.");
    if (*value < 0)
        return QStringLiteral("Negatif değer girilemez.");
    return {};
}

double StockFormPage::toDouble(const QString &text)
{
    return parseUserNumber(text).value_or(0);
}

// --- Screen ------------------------------------------------------------------------------------------

StockFormPage::StockFormPage(std::optional<qint64> id, QWidget *parent)
    : Page(parent)
    , m_id(id)
{
    m_views = new QStackedWidget(this);
    m_loadingView = new QWidget(m_views);
    m_loadingView->setObjectName(QStringLiteral("stockFormLoading"));
    auto *loadingLayout = new QVBoxLayout(m_loadingView);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new Spinner(36, AppColors::navy, m_loadingView), 0, Qt::AlignCenter);
    loadingLayout->addStretch();
    m_views->addWidget(m_loadingView);
    m_errorView = new FormLoadErrorView(QStringLiteral("Stok Formu"), QStringLiteral("Stok bilgileri yüklenemedi"), m_views);
    connect(m_errorView, &FormLoadErrorView::backRequested, this, &StockFormPage::cancel);
    connect(m_errorView, &FormLoadErrorView::retryRequested, this, [this] { bootstrap(); });
    m_views->addWidget(m_errorView);
    m_notFoundView = new FormNotFoundView(QStringLiteral("Stok Formu"), m_views);
    connect(m_notFoundView, &FormNotFoundView::backRequested, this, &StockFormPage::cancel);
    connect(m_notFoundView, &FormNotFoundView::homeRequested, this, &StockFormPage::goHome);
    m_views->addWidget(m_notFoundView);
    m_formView = buildForm();
    m_views->addWidget(m_formView);
    contentLayout()->addWidget(m_views, 1);

    // Ctrl+S saves from anywhere in the form (Enter does from one-line fields).
    auto *saveShortcut = new QShortcut(QKeySequence::Save, m_formView, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(saveShortcut, &QShortcut::activated, this, [this] { save(); });

    showCurrentView();
    bootstrap();
}

QWidget *StockFormPage::buildForm()
{
    auto *view = new QWidget(m_views);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new CentredTopBar(isEdit() ? QStringLiteral("Stok Düzenle") : QStringLiteral("Yeni Stok"),
                               QStringLiteral("Stok Listesine Dön"), view);
    connect(bar, &CentredTopBar::leadingClicked, this, &StockFormPage::cancel);
    connect(bar->addAction(QStringLiteral("home"), QStringLiteral("Ana Menü")), &QToolButton::clicked, this, &StockFormPage::goHome);
    layout->addWidget(bar);

    const CenteredColumn frame = makeCenteredColumn(view, kStockFormWidth);
    m_scroll = frame.scroll;
    m_scroll->setObjectName(QStringLiteral("stockFormScroll"));
    QWidget *columnBox = frame.box;
    QVBoxLayout *column = frame.layout;

    auto *basics = new SectionCard(QStringLiteral("Temel Bilgiler"), columnBox);
    m_code = makeField(QStringLiteral("Stok Kodu"), QStringLiteral("Kod otomatik üretilir"), "codeField", basics);
    m_code->setReadOnly(true);
    m_name = makeField(QStringLiteral("Ürün Adı"), QStringLiteral("Ürün adı giriniz"), "nameField", basics);
    m_name->setValidator(&StockFormPage::requiredValidator);
    m_unit = makeField(QStringLiteral("Birim"), QStringLiteral("ADET, KG, MT..."), "unitField", basics);
    m_unit->setValidator(&StockFormPage::requiredValidator);
    m_unit->setText(QStringLiteral("ADET"));
    basics->body()->addWidget(m_code);
    basics->body()->addWidget(new FieldRow({m_name, m_unit}, basics));
    column->addWidget(basics);

    auto *amounts = new SectionCard(QStringLiteral("Miktar ve Fiyat"), columnBox);
    m_quantity = makeField(QStringLiteral("Miktar"), QStringLiteral("0"), "quantityField", amounts);
    m_purchasePrice = makeField(QStringLiteral("Alış Fiyatı"), QStringLiteral("0"), "purchasePriceField", amounts);
    m_salePrice = makeField(QStringLiteral("Satış Fiyatı"), QStringLiteral("0"), "salePriceField", amounts);
    for (FormField *field : {m_quantity, m_purchasePrice, m_salePrice}) {
        field->setKeyboard(Qt::ImhFormattedNumbersOnly);
        field->setValidator(&StockFormPage::numberValidator);
        field->setText(QStringLiteral("0"));
    }
    amounts->body()->addWidget(new FieldRow({m_quantity, m_purchasePrice, m_salePrice}, amounts));
    column->addWidget(amounts);

    auto *extra = new SectionCard(QStringLiteral("Ek Bilgiler"), columnBox);
    m_barcode = makeField(QStringLiteral("Barkod"), QStringLiteral("Barkod giriniz"), "barcodeField", extra);
    QToolButton *scan = m_barcode->addTrailingButton(QStringLiteral("qr_code_scanner"), QStringLiteral("Barkod Oku"));
    scan->setObjectName(QStringLiteral("scanButton"));
    connect(scan, &QToolButton::clicked, this, [this] { scanBarcode(); });
    m_description = makeField(QStringLiteral("Açıklama"), QStringLiteral("Ek açıklamalar"), "descriptionField", extra, 4);
    m_active = new SwitchTile(QStringLiteral("Aktif stok"), QStringLiteral("Pasif stoklar listede tutulur ama kapalı görünür."), extra);
    m_active->setObjectName(QStringLiteral("activeSwitch"));
    m_active->setChecked(true);
    extra->body()->addWidget(m_barcode);
    extra->body()->addWidget(m_description);
    extra->body()->addWidget(m_active);
    column->addWidget(extra);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_cancelButton = new BusyButton(QStringLiteral("Vazgeç"), QStringLiteral("close"), BusyButton::Variant::Outlined, columnBox);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancelButton, &QPushButton::clicked, this, &StockFormPage::cancel);
    m_saveButton = new BusyButton(isEdit() ? QStringLiteral("Güncelle") : QStringLiteral("Kaydet"), QStringLiteral("save"),
                                  BusyButton::Variant::Filled, columnBox);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(m_cancelButton, 1);
    buttons->addWidget(m_saveButton, 1);
    column->addSpacing(4);
    column->addLayout(buttons);
    BusyButton *home = makeHomeButton(columnBox);
    column->addWidget(home);
    column->addStretch();

    layout->addWidget(m_scroll, 1);

    // Enter in the name and unit moves to the next field; in the numbers and the barcode it saves.
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_unit->lineEdit()->setFocus(Qt::TabFocusReason); });
    connect(m_unit->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { m_quantity->lineEdit()->setFocus(Qt::TabFocusReason); });
    for (FormField *field : {m_quantity, m_purchasePrice, m_salePrice, m_barcode})
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, [this] { save(); });
    return view;
}

void StockFormPage::showCurrentView()
{
    if (m_loading)
        m_views->setCurrentWidget(m_loadingView);
    else if (m_loadError)
        m_views->setCurrentWidget(m_errorView);
    else if (m_notFound)
        m_views->setCurrentWidget(m_notFoundView);
    else
        m_views->setCurrentWidget(m_formView);
    if (m_loadError)
        m_errorView->setMessage(*m_loadError);
}

void StockFormPage::setSaving(bool saving)
{
    m_saving = saving;
    setSavingForm(saving);
    m_saveButton->setBusy(saving, QStringLiteral("Kaydediliyor..."));
    m_cancelButton->setEnabled(!saving);
}

void StockFormPage::fill(const StockModel &stock)
{
    m_code->setText(stock.stockCode);
    m_name->setText(stock.name);
    m_unit->setText(stock.unit);
    m_quantity->setText(plainNumberText(stock.quantity));
    m_purchasePrice->setText(plainNumberText(stock.purchasePrice));
    m_salePrice->setText(plainNumberText(stock.salePrice));
    m_barcode->setText(stock.barcode);
    m_description->setText(stock.description);
    m_active->setChecked(stock.isActive);
}

StockModel StockFormPage::formRecord() const
{
    StockModel stock;
    stock.id = m_id;
    stock.stockCode = m_code->text().trimmed();
    stock.name = m_name->text().trimmed();
    // Units are capitals whatever the locale ("i" becomes "I", not the Turkish dotted capital).
    stock.unit = m_unit->text().trimmed().toUpper();
    stock.quantity = toDouble(m_quantity->text());
    stock.purchasePrice = toDouble(m_purchasePrice->text());
    stock.salePrice = toDouble(m_salePrice->text());
    stock.barcode = m_barcode->text().trimmed();
    stock.description = m_description->text().trimmed();
    stock.isActive = m_active->isChecked();
    return stock;
}

QCoro::Task<> StockFormPage::bootstrap()
{
    QPointer<QWidget> self(this);
    m_loading = true;
    m_notFound = false;
    m_loadError.reset();
    showCurrentView();
    try {
        StockApiService &service = stockApiServiceProvider();
        if (!isEdit()) {
            const QString code = co_await service.nextStockCode();
            if (!pageStillShown(self))
                co_return;
            m_code->setText(code);
        } else {
            const std::optional<StockModel> found = co_await service.fetchStockById(*m_id);
            if (!pageStillShown(self))
                co_return;
            if (!found) {
                m_loading = false;
                m_notFound = true;
                showCurrentView();
                co_return;
            }
            fill(*found);
        }
        m_loading = false;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!pageStillShown(self))
            co_return;
        m_loading = false;
        m_loadError = cleanedErrorText(failure);
    }
    showCurrentView();
    if (!m_loading && !m_loadError && !m_notFound) {
        markUnchanged(m_formView);
        m_name->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

QCoro::Task<> StockFormPage::save()
{
    if (m_saving || m_views->currentWidget() != m_formView)
        co_return;
    FormField *firstInvalid = nullptr;
    for (FormField *field : {m_name, m_unit, m_quantity, m_purchasePrice, m_salePrice}) {
        if (!field->validate() && !firstInvalid)
            firstInvalid = field;
    }
    if (firstInvalid) {
        firstInvalid->editor()->setFocus(Qt::OtherFocusReason);
        m_scroll->ensureWidgetVisible(firstInvalid, 20, 40);
        co_return;
    }
    setSaving(true);
    QPointer<QWidget> self(this);
    const StockModel stock = formRecord();
    std::exception_ptr failure;
    try {
        StockListNotifier &notifier = stockListProvider();
        if (isEdit())
            co_await notifier.edit(stock);
        else
            co_await notifier.create(stock);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!pageStillShown(self))
        co_return;
    setSaving(false);
    if (failure) {
        MessageBar::show(this, cleanedErrorText(failure), MessageBar::Kind::Error);
        co_return;
    }
    markUnchanged(m_formView); // saved: nothing is lost by leaving
    MessageBar::show(this, isEdit() ? QStringLiteral("Stok güncellendi.") : QStringLiteral("Yeni stok kaydedildi."),
                     MessageBar::Kind::Success);
    Navigator::go(stok::routes::list());
}

QCoro::Task<> StockFormPage::scanBarcode()
{
    QPointer<QWidget> self(this);
    const QVariant result = co_await Navigator::push(stok::routes::scanner());
    if (!pageStillShown(self))
        co_return;
    const QString code = result.canConvert<QString>() ? result.toString().trimmed() : QString();
    if (code.isEmpty())
        co_return;
    m_barcode->setText(code);
    MessageBar::show(this, QStringLiteral("Barkod okundu: ") + code, MessageBar::Kind::Success);
}

void StockFormPage::cancel()
{
    Navigator::popOr(stok::routes::list());
}

void StockFormPage::goHome()
{
    Navigator::go(home::routes::home());
}

} // namespace lidora
