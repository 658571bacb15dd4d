/*
 * Builds the create-or-edit form for one stock item on top of RecordFormPage, which this file
 * feeds with its texts, its fields and four overrides. The constructor lays out three section
 * cards before finishForm runs, so every field the overrides hand back already exists. loadRecord
 * fills the form: the next free code for a new item, or the stored item for an edit. On save the
 * base checks the fields from checkedFields with the static rules, and writeRecord turns the
 * fields into a StockModel through formRecord and sends it through the shared stock list,
 * returning the list route.
 */
#include "features/stok/presentation/pages/stock_form_page.h"

#include "core/router/navigator.h"
#include "core/utils/json.h"
#include "core/widgets/labelled_fields.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/section_card.h"
#include "core/widgets/toggle_switch.h"
#include "features/stok/data/models/stock_model.h"
#include "features/stok/presentation/providers/stock_providers.h"
#include "features/stok/presentation/stok_routes.h"

#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace lidora {

namespace {

// Creates a FormField and gives it an object name from a plain C string; lines stays 1 except for
// the description, which asks for 4.
FormField *makeField(const QString &label, const QString &hint, const char *objectName, QWidget *parent, int lines = 1)
{
    auto *field = new FormField(label, hint, lines, parent);
    field->setObjectName(QLatin1String(objectName));
    return field;
}

// The titles, loading and scroll names and the back route the base form shows; going back always
// leads to the stock list.
RecordFormSetup stockFormSetup()
{
    RecordFormSetup setup;
    setup.formTitle = QStringLiteral("Stok Formu");
    setup.loadErrorTitle = QStringLiteral("Stok bilgileri yüklenemedi");
    setup.newTitle = QStringLiteral("Yeni Stok");
    setup.editTitle = QStringLiteral("Stok Düzenle");
    setup.backLabel = QStringLiteral("Stok Listesine Dön");
    setup.backRoute = stok::routes::list();
    setup.loadingName = QStringLiteral("stockFormLoading");
    setup.scrollName = QStringLiteral("stockFormScroll");
    return setup;
}

} // namespace

// --- Rules -------------------------------------------------------------------------------------------

QString StockFormPage::requiredValidator(const QString &text)
{
    // Trimming comes first, so blanks never count: "   " gets the required message, " a " has 1
    // character and gets the length message, and " ab " passes.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Bu alan zorunludur.");
    if (trimmed.size() < 2)
        return QStringLiteral("En az 2 karakter giriniz.");
    return {};
}

// Emptiness is checked before parsing, so a blank field reports that it is required rather than
// not a number. Zero passes and only values below zero are refused, so "-1" gets the negative
// message while "0" is accepted.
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

// Falls back to 0 through value_or when the text does not read as a number.
double StockFormPage::toDouble(const QString &text)
{
    return parseUserNumber(text).value_or(0);
}

// --- Screen ------------------------------------------------------------------------------------------

StockFormPage::StockFormPage(std::optional<qint64> id, QWidget *parent)
    : RecordFormPage(id, stockFormSetup(), parent)
{
    // The fields must exist before finishForm, since the overrides it relies on return members
    // made by buildSections.
    buildSections();
    finishForm();
}

// Adds three cards to the base's column in a fixed order: basics, amounts, extras. Starting values
// are set here, and fill later overwrites them when an existing item is loaded.
void StockFormPage::buildSections()
{
    QWidget *columnBox = this->columnBox();
    QVBoxLayout *column = this->column();

    auto *basics = new SectionCard(QStringLiteral("Temel Bilgiler"), columnBox);
    m_code = makeField(QStringLiteral("Stok Kodu"), QStringLiteral("Kod otomatik üretilir"), "codeField", basics);
    // Never typed by the user: loadRecord writes the previewed next code or the stored code into
    // it.
    m_code->setReadOnly(true);
    m_name = makeField(QStringLiteral("Ürün Adı"), QStringLiteral("Ürün adı giriniz"), "nameField", basics);
    m_name->setValidator(&StockFormPage::requiredValidator);
    m_unit = makeField(QStringLiteral("Birim"), QStringLiteral("ADET, KG, MT..."), "unitField", basics);
    m_unit->setValidator(&StockFormPage::requiredValidator);
    // A new item starts with "ADET", so the unit already passes requiredValidator without any
    // typing.
    m_unit->setText(QStringLiteral("ADET"));
    basics->body()->addWidget(m_code);
    basics->body()->addWidget(new FormFieldRow({m_name, m_unit}, basics));
    column->addWidget(basics);

    auto *amounts = new SectionCard(QStringLiteral("Miktar ve Fiyat"), columnBox);
    m_quantity = makeField(QStringLiteral("Miktar"), QStringLiteral("0"), "quantityField", amounts);
    m_purchasePrice = makeField(QStringLiteral("Alış Fiyatı"), QStringLiteral("0"), "purchasePriceField", amounts);
    m_salePrice = makeField(QStringLiteral("Satış Fiyatı"), QStringLiteral("0"), "salePriceField", amounts);
    // All three number fields share the number keyboard hint and the numeric rule, and each starts
    // at "0", which passes numberValidator.
    for (FormField *field : {m_quantity, m_purchasePrice, m_salePrice}) {
        field->setKeyboard(Qt::ImhFormattedNumbersOnly);
        field->setValidator(&StockFormPage::numberValidator);
        field->setText(QStringLiteral("0"));
    }
    amounts->body()->addWidget(new FormFieldRow({m_quantity, m_purchasePrice, m_salePrice}, amounts));
    column->addWidget(amounts);

    auto *extra = new SectionCard(QStringLiteral("Ek Bilgiler"), columnBox);
    m_barcode = makeField(QStringLiteral("Barkod"), QStringLiteral("Barkod giriniz"), "barcodeField", extra);
    QToolButton *scan = m_barcode->addTrailingButton(QStringLiteral("qr_code_scanner"), QStringLiteral("Barkod Oku"));
    scan->setObjectName(QStringLiteral("scanButton"));
    // scanBarcode is a coroutine; the click starts it and its task is not kept.
    connect(scan, &QToolButton::clicked, this, [this] { scanBarcode(); });
    m_description = makeField(QStringLiteral("Açıklama"), QStringLiteral("Ek açıklamalar"), "descriptionField", extra, 4);
    m_active = new SwitchTile(QStringLiteral("Aktif stok"), QStringLiteral("Pasif stoklar listede tutulur ama kapalı görünür."), extra);
    m_active->setObjectName(QStringLiteral("activeSwitch"));
    // A new item starts active; fill copies the stored flag when editing.
    m_active->setChecked(true);
    extra->body()->addWidget(m_barcode);
    extra->body()->addWidget(m_description);
    extra->body()->addWidget(m_active);
    column->addWidget(extra);

    // Enter in the name and unit moves to the next field; in the numbers and the barcode it saves.
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_unit->lineEdit()->setFocus(Qt::TabFocusReason); });
    connect(m_unit->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { m_quantity->lineEdit()->setFocus(Qt::TabFocusReason); });
    for (FormField *field : {m_quantity, m_purchasePrice, m_salePrice, m_barcode})
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, [this] { requestSave(); });
}

// Numbers are written back with plainNumberText so that the loaded text reads again through
// parseUserNumber when it is saved.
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
    stock.id = id();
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

// The page may close while a request is pending, so after each co_await pageStillShown(self) is
// checked before any field is touched, and false is returned if the page is gone. A new item only
// needs the next code; an edit needs the stored record, and a record that is not found also
// returns false.
QCoro::Task<bool> StockFormPage::loadRecord()
{
    QPointer<QWidget> self(this);
    StockApiService &service = stockApiServiceProvider();
    if (!isEdit()) {
        const QString code = co_await service.nextStockCode();
        if (!pageStillShown(self))
            co_return false;
        m_code->setText(code);
        co_return true;
    }
    // Reached only in edit mode, where the id is dereferenced.
    const std::optional<StockModel> found = co_await service.fetchStockById(*id());
    if (!pageStillShown(self) || !found)
        co_return false;
    fill(*found);
    co_return true;
}

QWidget *StockFormPage::firstField() const
{
    // The line edit of the name field, not the FormField wrapper.
    return m_name->lineEdit();
}

QList<FormField *> StockFormPage::checkedFields() const
{
    // Only the fields with validators are checked; the code is read-only, and the barcode and
    // description are optional.
    return {m_name, m_unit, m_quantity, m_purchasePrice, m_salePrice};
}

// The same StockModel goes to edit or create depending on isEdit. Both paths return the stock list
// route together with their own success text.
QCoro::Task<RecordFormPage::Saved> StockFormPage::writeRecord()
{
    const StockModel stock = formRecord();
    StockListNotifier &notifier = stockListProvider();
    if (isEdit()) {
        co_await notifier.edit(stock);
        co_return Saved{QStringLiteral("Stok güncellendi."), stok::routes::list()};
    }
    co_await notifier.create(stock);
    co_return Saved{QStringLiteral("Yeni stok kaydedildi."), stok::routes::list()};
}

// Pushes the scanner route and waits for the value it returns. A result that is not text, or that
// trims to empty, leaves the barcode as it was. A page closed in the meantime is left untouched.
QCoro::Task<> StockFormPage::scanBarcode()
{
    QPointer<QWidget> self(this);
    const QVariant result = co_await Navigator::push(stok::routes::scanner());
    if (!pageStillShown(self))
        co_return;
    // A result of "  123  " becomes "123", which is then written to the field and shown in the
    // success bar.
    const QString code = result.canConvert<QString>() ? result.toString().trimmed() : QString();
    if (code.isEmpty())
        co_return;
    m_barcode->setText(code);
    MessageBar::show(this, QStringLiteral("Barkod okundu: ") + code, MessageBar::Kind::Success);
}

} // namespace lidora
