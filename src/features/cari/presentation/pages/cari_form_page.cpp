/*
 * Builds the create and edit form for one current account on top of RecordFormPage. The
 * constructor lays out five section cards and then calls finishForm; after that the base page
 * drives loadRecord, checkedFields and writeRecord. The kind, province and district are kept in
 * members (m_type, m_city, m_district) rather than read back from their dropdowns, and formRecord
 * builds the CariModel from those members plus the trimmed text fields. The static rules
 * (validators, digitsOnly, insertAtSign) use no widget state, so they work on plain strings.
 * Whenever setCity runs, the district dropdown is rebuilt for the new province.
 */
#include "features/cari/presentation/pages/cari_form_page.h"

#include "common_data/turkey/city_district_data.h"
#include "core/widgets/labelled_fields.h"
#include "core/widgets/section_card.h"
#include "core/widgets/toggle_switch.h"
#include "features/cari/presentation/cari_routes.h"
#include "features/cari/presentation/providers/cari_providers.h"

#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace lidora {

namespace {

// Each dropdown entry gets the same string as its stored value and its shown label, so
// valueChanged hands back the name itself.
QList<DropdownField::Entry> entriesOf(const QStringList &names)
{
    QList<DropdownField::Entry> entries;
    entries.reserve(names.size());
    for (const QString &name : names)
        entries.append({name, name});
    return entries;
}

// Plain data for the base form page: titles, the back route and the object names it gives its
// loading and scroll widgets.
RecordFormSetup cariFormSetup()
{
    RecordFormSetup setup;
    setup.formTitle = QStringLiteral("Cari Formu");
    setup.loadErrorTitle = QStringLiteral("Cari bilgileri yüklenemedi");
    setup.newTitle = QStringLiteral("Yeni Cari");
    setup.editTitle = QStringLiteral("Cari Düzenle");
    setup.backLabel = QStringLiteral("Cari Listesine Dön");
    setup.backRoute = cari::routes::list();
    setup.loadingName = QStringLiteral("cariFormLoading");
    setup.scrollName = QStringLiteral("cariFormScroll");
    return setup;
}

// Used for every new record and for a loaded record with no city; the matching district is the
// first one CityDistrictData lists for it.
const QString kDefaultCity = QStringLiteral("Konya");

} // namespace

// --- Rules -------------------------------------------------------------------------------------------

QString CariFormPage::digitsOnly(const QString &text)
{
    // Keeps only the ASCII digits 0-9: "0532 123-45 67" becomes "05321234567", and any other
    // character is dropped.
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits;
}

QString CariFormPage::companyValidator(const QString &text)
{
    // Trimming first means "  ab " counts as 2 characters and fails the length rule, while a text
    // of only spaces gets the "required" message.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Firma adı zorunludur.");
    if (trimmed.size() < 3)
        return QStringLiteral("Firma adı en az 3 karakter olmalıdır.");
    return {};
}

QString CariFormPage::phoneValidator(const QString &text)
{
    const QString trimmed = text.trimmed();
    // An empty phone passes. Otherwise only digits are counted, so "0532 123 45 6" has 10 digits
    // and passes whatever its spacing.
    if (!trimmed.isEmpty() && digitsOnly(trimmed).size() < 10)
        return QStringLiteral("Telefon en az 10 rakam olmalıdır.");
    return {};
}

QString CariFormPage::emailValidator(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._%+\\-]+@[A-Za-z0-9.\\-]+\\.[A-Za-z]{2,}$"));
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty() && !pattern.match(trimmed).hasMatch())
        return QStringLiteral("Geçerli bir e-posta giriniz.");
    return {};
}

QString CariFormPage::taxNumberValidator(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The tax number is optional, so an empty text passes.
    if (trimmed.isEmpty())
        return {};
    const QString digits = digitsOnly(trimmed);
    // A length mismatch means some character was not a digit, inner spaces included: "123 456"
    // keeps 6 of 7 characters and is rejected.
    if (digits.size() != trimmed.size())
        return QStringLiteral("Vergi No sadece rakamlardan oluşmalıdır.");
    if (digits.size() < 10)
        return QStringLiteral("Vergi No en az 10 rakam olmalıdır.");
    return {};
}

CariFormPage::Insertion CariFormPage::insertAtSign(const QString &text, int selectionStart, int selectionEnd)
{
    const auto length = static_cast<int>(text.size());
    // A negative bound means the end of the text, and bounds past the end are clamped. For text
    // "ab" with start 1 and end -1, the range is [1, 2), the result is "a@" and the caret is 2.
    int start = selectionStart < 0 ? length : std::min(selectionStart, length);
    int end = selectionEnd < 0 ? length : std::min(selectionEnd, length);
    // Reversed bounds, such as a selection made right to left, are put in order before slicing.
    if (start > end)
        std::swap(start, end);
    return {text.left(start) + QLatin1Char('@') + text.mid(end), start + 1};
}

// --- Screen ------------------------------------------------------------------------------------------

CariFormPage::CariFormPage(std::optional<qint64> id, QWidget *parent)
    : RecordFormPage(id, cariFormSetup(), parent)
    , m_city(kDefaultCity)
    , m_district(CityDistrictData::districtsForCity(kDefaultCity).value(0))
{
    // m_city and m_district are set by the initialiser list before this runs, because building the
    // province and district dropdowns reads them. finishForm is called only once every field
    // exists.
    buildSections();
    finishForm();
}

void CariFormPage::buildSections()
{
    // Every section card is parented to the base page's column widget and added to its column in
    // order.
    QWidget *columnBox = this->columnBox();
    QVBoxLayout *column = this->column();

    // Temel Bilgiler
    auto *basics = new SectionCard(QStringLiteral("Temel Bilgiler"), columnBox);
    m_code = new FormField(QStringLiteral("Cari Kodu"), QStringLiteral("Kod otomatik üretilir"), 1, basics);
    m_code->setObjectName(QStringLiteral("codeField"));
    // The code is never typed: loadRecord fills it for a new record, and writeRecord fills it
    // again just before creating.
    m_code->setReadOnly(true);
    m_typeField = new DropdownField(QStringLiteral("Cari Tipi"), basics);
    m_typeField->setObjectName(QStringLiteral("typeField"));
    QList<DropdownField::Entry> types;
    for (CariType type : allCariTypes())
        types.append({static_cast<int>(type), cariTypeLabel(type)});
    // The dropdown starts at m_type's default. The lambda keeps m_type in step, because formRecord
    // reads the member and not the dropdown.
    m_typeField->setEntries(types, static_cast<int>(m_type));
    connect(m_typeField, &DropdownField::valueChanged, this,
            [this](const QVariant &value) { m_type = static_cast<CariType>(value.toInt()); });
    m_company = new FormField(QStringLiteral("Firma Adı"), QStringLiteral("Firma adı giriniz"), 1, basics);
    m_company->setObjectName(QStringLiteral("companyField"));
    // Checked only when saving, together with the other fields returned by checkedFields.
    m_company->setValidator(&CariFormPage::companyValidator);
    m_authorized = new FormField(QStringLiteral("Yetkili Adı"), QStringLiteral("Yetkili kişi"), 1, basics);
    m_authorized->setObjectName(QStringLiteral("authorizedField"));
    basics->body()->addWidget(new FormFieldRow({m_code, m_typeField}, basics));
    basics->body()->addWidget(new FormFieldRow({m_company, m_authorized}, basics));
    column->addWidget(basics);

    // İletişim
    auto *contact = new SectionCard(QStringLiteral("İletişim"), columnBox);
    m_phone = new FormField(QStringLiteral("Telefon"), QStringLiteral("05xx xxx xx xx"), 1, contact);
    m_phone->setObjectName(QStringLiteral("phoneField"));
    // This is only an input-method hint; the digit count is still enforced by phoneValidator.
    m_phone->setKeyboard(Qt::ImhDialableCharactersOnly);
    m_phone->setValidator(&CariFormPage::phoneValidator);
    m_email = new FormField(QStringLiteral("E-posta"), QStringLiteral("ornek@firma.com"), 1, contact);
    m_email->setObjectName(QStringLiteral("emailField"));
    m_email->setKeyboard(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    m_email->setValidator(&CariFormPage::emailValidator);
    // The trailing button inserts '@' at the caret, or replaces the selection with it, through
    // insertAtToEmail.
    QToolButton *at = m_email->addTrailingButton(QStringLiteral("alternate_email"), QStringLiteral("@ ekle"));
    at->setObjectName(QStringLiteral("insertAtButton"));
    connect(at, &QToolButton::clicked, this, &CariFormPage::insertAtToEmail);
    contact->body()->addWidget(new FormFieldRow({m_phone, m_email}, contact));
    column->addWidget(contact);

    // Vergi Bilgileri
    auto *tax = new SectionCard(QStringLiteral("Vergi Bilgileri"), columnBox);
    m_taxOffice = new FormField(QStringLiteral("Vergi Dairesi"), QStringLiteral("Vergi dairesi"), 1, tax);
    m_taxOffice->setObjectName(QStringLiteral("taxOfficeField"));
    m_taxNumber = new FormField(QStringLiteral("Vergi No"), QStringLiteral("Vergi numarası"), 1, tax);
    m_taxNumber->setObjectName(QStringLiteral("taxNumberField"));
    m_taxNumber->setKeyboard(Qt::ImhDigitsOnly);
    m_taxNumber->setValidator(&CariFormPage::taxNumberValidator);
    tax->body()->addWidget(new FormFieldRow({m_taxOffice, m_taxNumber}, tax));
    column->addWidget(tax);

    // İl / İlçe
    auto *place = new SectionCard(QStringLiteral("İl / İlçe"), columnBox);
    m_cityField = new DropdownField(QStringLiteral("İl"), place);
    m_cityField->setObjectName(QStringLiteral("cityField"));
    // The initial selection is the constructor's default province.
    m_cityField->setEntries(entriesOf(CityDistrictData::cities()), m_city);
    connect(m_cityField, &DropdownField::valueChanged, this, [this](const QVariant &value) {
        // A new province starts at its first district.
        const QString city = value.toString();
        // Changing the province drops the old district. When the province has no districts,
        // value(0) gives an empty string.
        setCity(city, CityDistrictData::districtsForCity(city).value(0));
    });
    m_districtField = new DropdownField(QStringLiteral("İlçe"), place);
    m_districtField->setObjectName(QStringLiteral("districtField"));
    connect(m_districtField, &DropdownField::valueChanged, this,
            [this](const QVariant &value) { m_district = value.toString(); });
    place->body()->addWidget(new FormFieldRow({m_cityField, m_districtField}, place));
    m_address = new FormField(QStringLiteral("Adres"), QStringLiteral("Açık adres"), 3, place);
    m_address->setObjectName(QStringLiteral("addressField"));
    place->body()->addWidget(m_address);
    column->addWidget(place);
    // This has to come after m_districtField is created; it fills the district list for the
    // default province.
    rebuildDistricts();

    // Notlar ve Durum
    auto *notes = new SectionCard(QStringLiteral("Notlar ve Durum"), columnBox);
    m_notes = new FormField(QStringLiteral("Notlar"), QStringLiteral("Ek açıklamalar"), 4, notes);
    m_notes->setObjectName(QStringLiteral("notesField"));
    notes->body()->addWidget(m_notes);
    m_active = new SwitchTile(QStringLiteral("Aktif kayıt"), QStringLiteral("Pasif kayıtlar listede tutulur ama kapalı görünür."), notes);
    m_active->setObjectName(QStringLiteral("activeSwitch"));
    // New records start active; fill overrides this when editing.
    m_active->setChecked(true);
    notes->body()->addWidget(m_active);
    column->addWidget(notes);

    // Enter in a one-line field saves; in the e-mail field it moves on to the next field.
    for (FormField *field : {m_company, m_authorized, m_phone, m_taxOffice, m_taxNumber})
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, [this] { requestSave(); });
    // Enter in the e-mail field moves focus to the tax office field instead of saving.
    connect(m_email->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { m_taxOffice->lineEdit()->setFocus(Qt::TabFocusReason); });
}

void CariFormPage::setCity(const QString &city, const QString &district)
{
    // Both members are set before rebuildDistricts, so it selects the given district when the
    // province's list contains it, and the first district otherwise.
    m_city = city;
    m_district = district;
    m_cityField->setCurrentValue(city);
    rebuildDistricts();
}

QString CariFormPage::effectiveDistrict() const
{
    const QStringList &districts = CityDistrictData::districtsForCity(m_city);
    // Falls back to the province's first district when the stored one is not in its list.
    // formRecord saves this value, not m_district itself.
    return districts.contains(m_district) ? m_district : districts.value(0);
}

void CariFormPage::rebuildDistricts()
{
    // Replaces all district entries and selects the effective district.
    m_districtField->setEntries(entriesOf(CityDistrictData::districtsForCity(m_city)), effectiveDistrict());
}

void CariFormPage::fill(const CariModel &cari)
{
    m_code->setText(cari.cariCode);
    m_company->setText(cari.companyName);
    m_authorized->setText(cari.authorizedName);
    m_phone->setText(cari.phone);
    m_email->setText(cari.email);
    m_taxOffice->setText(cari.taxOffice);
    m_taxNumber->setText(cari.taxNumber);
    m_address->setText(cari.address);
    m_notes->setText(cari.notes);
    // The member is assigned directly because formRecord reads m_type, not the dropdown.
    m_type = cari.cariType;
    m_typeField->setCurrentValue(static_cast<int>(m_type));
    m_active->setChecked(cari.isActive);
    // A record with no city shows the default province, and a district not listed for the city
    // becomes that city's first district.
    const QString city = cari.city.isEmpty() ? kDefaultCity : cari.city;
    const QStringList &districts = CityDistrictData::districtsForCity(city);
    setCity(city, districts.contains(cari.district) ? cari.district : districts.value(0));
}

CariModel CariFormPage::formRecord() const
{
    CariModel cari;
    // id() is empty for a new record. City and district come from the kept choices, not from
    // dropdown text.
    cari.id = id();
    cari.cariCode = m_code->text().trimmed();
    cari.cariType = m_type;
    cari.companyName = m_company->text().trimmed();
    cari.authorizedName = m_authorized->text().trimmed();
    cari.phone = m_phone->text().trimmed();
    cari.email = m_email->text().trimmed();
    cari.taxOffice = m_taxOffice->text().trimmed();
    cari.taxNumber = m_taxNumber->text().trimmed();
    cari.address = m_address->text().trimmed();
    cari.notes = m_notes->text().trimmed();
    cari.city = m_city;
    cari.district = effectiveDistrict();
    cari.isActive = m_active->isChecked();
    return cari;
}

QCoro::Task<bool> CariFormPage::loadRecord()
{
    // The QPointer notices if the page is destroyed during an await; pageStillShown is checked
    // after every await before any widget is touched.
    QPointer<QWidget> self(this);
    CariApiService &service = cariApiServiceProvider();
    if (!isEdit()) {
        // A new record shows the next code from the service and starts in the default province.
        const QString code = co_await service.nextCariCode();
        if (!pageStillShown(self))
            co_return false;
        m_code->setText(code);
        setCity(kDefaultCity, CityDistrictData::districtsForCity(kDefaultCity).value(0));
        co_return true;
    }
    const std::optional<CariModel> found = co_await service.fetchCariById(*id());
    // A missing record and a page that is no longer shown both report a failed load.
    if (!pageStillShown(self) || !found)
        co_return false;
    fill(*found);
    co_return true;
}

QWidget *CariFormPage::firstField() const
{
    // The company name field is the one given first focus.
    return m_company->lineEdit();
}

QList<FormField *> CariFormPage::checkedFields() const
{
    // These four fields are the only ones with validators, and they are the ones the base page
    // checks when saving.
    return {m_company, m_phone, m_email, m_taxNumber};
}

QCoro::Task<RecordFormPage::Saved> CariFormPage::writeRecord()
{
    QPointer<QWidget> self(this);
    CariModel cari = formRecord();
    CariListNotifier &notifier = cariListProvider();
    if (isEdit()) {
        // An error thrown by edit leaves writeRecord without a result, so the form keeps what was
        // typed.
        co_await notifier.edit(cari);
        co_return Saved{QStringLiteral("Cari güncellendi."), cari::routes::detail(*cari.id)};
    }
    // Codes taken since the form opened are skipped: compute it again from a fresh list.
    cari.cariCode = co_await cariApiServiceProvider().nextCariCode();
    if (!pageStillShown(self))
        co_return Saved{};
    // The field shows the code that is actually sent.
    m_code->setText(cari.cariCode);
    // When the server returns no id, create gives 0, and the detail route is built from that
    // value.
    const qint64 newId = co_await notifier.create(cari);
    co_return Saved{QStringLiteral("Yeni cari kaydedildi."), cari::routes::detail(newId)};
}

void CariFormPage::insertAtToEmail()
{
    QLineEdit *edit = m_email->lineEdit();
    int start = edit->cursorPosition();
    // With no selection, start equals end, so '@' is simply inserted at the cursor; with a
    // selection, the selected text is replaced.
    int end = start;
    if (edit->hasSelectedText()) {
        start = edit->selectionStart();
        end = edit->selectionEnd();
    }
    const Insertion result = insertAtSign(edit->text(), start, end);
    edit->setText(result.text);
    // Clears the selection before placing the caret right after the new '@'.
    edit->deselect();
    edit->setCursorPosition(result.caret);
    edit->setFocus(Qt::OtherFocusReason);
}

} // namespace lidora
