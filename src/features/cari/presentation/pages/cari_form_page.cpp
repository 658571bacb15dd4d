#include "features/cari/presentation/pages/cari_form_page.h"

#include "core/router/home_routes.h"
#include "core/router/navigator.h"
#include "features/cari/presentation/cari_routes.h"
#include "common_data/turkey/city_district_data.h"
#include "core/network/errors.h"
#include "core/theme/app_colors.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/centered_column.h"
#include "core/widgets/icons.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/spinner.h"
#include "features/cari/presentation/providers/cari_providers.h"
#include "core/widgets/centred_text.h"
#include "core/widgets/form_states.h"
#include "core/widgets/labelled_fields.h"
#include "core/widgets/page.h"
#include "core/widgets/section_card.h"
#include "core/widgets/toggle_switch.h"
#include "core/widgets/top_bar.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>

namespace lidora {

namespace {

constexpr int kFormWidth = 860;

// Two fields side by side, or one under the other when the row is narrow.
class FieldPair : public QWidget
{
public:
    FieldPair(QWidget *first, QWidget *second, QWidget *parent)
        : QWidget(parent)
        , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(14);
        m_layout->addWidget(first, 1, Qt::AlignTop);
        m_layout->addWidget(second, 1, Qt::AlignTop);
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

QList<DropdownField::Entry> entriesOf(const QStringList &names)
{
    QList<DropdownField::Entry> entries;
    entries.reserve(names.size());
    for (const QString &name : names)
        entries.append({name, name});
    return entries;
}

} // namespace

// --- Rules -------------------------------------------------------------------------------------------

QString CariFormPage::digitsOnly(const QString &text)
{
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
    if (trimmed.isEmpty())
        return {};
    const QString digits = digitsOnly(trimmed);
    if (digits.size() != trimmed.size())
        return QStringLiteral("Vergi No sadece rakamlardan oluşmalıdır.");
    if (digits.size() < 10)
        return QStringLiteral("Vergi No en az 10 rakam olmalıdır.");
    return {};
}

CariFormPage::Insertion CariFormPage::insertAtSign(const QString &text, int selectionStart, int selectionEnd)
{
    const auto length = static_cast<int>(text.size());
    int start = selectionStart < 0 ? length : std::min(selectionStart, length);
    int end = selectionEnd < 0 ? length : std::min(selectionEnd, length);
    if (start > end)
        std::swap(start, end);
    return {text.left(start) + QLatin1Char('@') + text.mid(end), start + 1};
}

// --- Screen ------------------------------------------------------------------------------------------

CariFormPage::CariFormPage(std::optional<qint64> id, QWidget *parent)
    : Page(parent)
    , m_id(id)
    , m_city(QStringLiteral("Konya"))
    , m_district(CityDistrictData::districtsForCity(QStringLiteral("Konya")).value(0))
{
    m_views = new QStackedWidget(this);

    m_loadingView = new QWidget(m_views);
    m_loadingView->setObjectName(QStringLiteral("cariFormLoading"));
    auto *loadingLayout = new QVBoxLayout(m_loadingView);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new Spinner(36, AppColors::navy, m_loadingView), 0, Qt::AlignCenter);
    loadingLayout->addStretch();
    m_views->addWidget(m_loadingView);
    m_errorView = new FormLoadErrorView(QStringLiteral("Cari Formu"), QStringLiteral("Cari bilgileri yüklenemedi"), m_views);
    connect(m_errorView, &FormLoadErrorView::backRequested, this, &CariFormPage::cancel);
    connect(m_errorView, &FormLoadErrorView::retryRequested, this, [this] { bootstrap(); });
    m_views->addWidget(m_errorView);
    m_notFoundView = new FormNotFoundView(QStringLiteral("Cari Formu"), m_views);
    connect(m_notFoundView, &FormNotFoundView::backRequested, this, &CariFormPage::cancel);
    connect(m_notFoundView, &FormNotFoundView::homeRequested, this, &CariFormPage::goHome);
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

QWidget *CariFormPage::buildForm()
{
    auto *view = new QWidget(m_views);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_formBar = new CentredTopBar(isEdit() ? QStringLiteral("Cari Düzenle") : QStringLiteral("Yeni Cari"),
                               QStringLiteral("Cari Listesine Dön"), view);
    connect(m_formBar, &CentredTopBar::leadingClicked, this, &CariFormPage::cancel);
    connect(m_formBar->addAction(QStringLiteral("home"), QStringLiteral("Ana Menü")), &QToolButton::clicked, this,
            &CariFormPage::goHome);
    layout->addWidget(m_formBar);

    const CenteredColumn frame = makeCenteredColumn(view, kFormWidth);
    auto *scroll = frame.scroll;
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("cariFormScroll"));
    QWidget *columnBox = frame.box;
    QVBoxLayout *column = frame.layout;

    // Temel Bilgiler
    auto *basics = new SectionCard(QStringLiteral("Temel Bilgiler"), columnBox);
    m_code = new FormField(QStringLiteral("Cari Kodu"), QStringLiteral("Kod otomatik üretilir"), 1, basics);
    m_code->setObjectName(QStringLiteral("codeField"));
    m_code->setReadOnly(true);
    m_typeField = new DropdownField(QStringLiteral("Cari Tipi"), basics);
    m_typeField->setObjectName(QStringLiteral("typeField"));
    QList<DropdownField::Entry> types;
    for (CariType type : allCariTypes())
        types.append({static_cast<int>(type), cariTypeLabel(type)});
    m_typeField->setEntries(types, static_cast<int>(m_type));
    connect(m_typeField, &DropdownField::valueChanged, this,
            [this](const QVariant &value) { m_type = static_cast<CariType>(value.toInt()); });
    m_company = new FormField(QStringLiteral("Firma Adı"), QStringLiteral("Firma adı giriniz"), 1, basics);
    m_company->setObjectName(QStringLiteral("companyField"));
    m_company->setValidator(&CariFormPage::companyValidator);
    m_authorized = new FormField(QStringLiteral("Yetkili Adı"), QStringLiteral("Yetkili kişi"), 1, basics);
    m_authorized->setObjectName(QStringLiteral("authorizedField"));
    basics->body()->addWidget(new FieldPair(m_code, m_typeField, basics));
    basics->body()->addWidget(new FieldPair(m_company, m_authorized, basics));
    column->addWidget(basics);

    // İletişim
    auto *contact = new SectionCard(QStringLiteral("İletişim"), columnBox);
    m_phone = new FormField(QStringLiteral("Telefon"), QStringLiteral("05xx xxx xx xx"), 1, contact);
    m_phone->setObjectName(QStringLiteral("phoneField"));
    m_phone->setKeyboard(Qt::ImhDialableCharactersOnly);
    m_phone->setValidator(&CariFormPage::phoneValidator);
    m_email = new FormField(QStringLiteral("E-posta"), QStringLiteral("ornek@firma.com"), 1, contact);
    m_email->setObjectName(QStringLiteral("emailField"));
    m_email->setKeyboard(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    m_email->setValidator(&CariFormPage::emailValidator);
    QToolButton *at = m_email->addTrailingButton(QStringLiteral("alternate_email"), QStringLiteral("@ ekle"));
    at->setObjectName(QStringLiteral("insertAtButton"));
    connect(at, &QToolButton::clicked, this, &CariFormPage::insertAtToEmail);
    contact->body()->addWidget(new FieldPair(m_phone, m_email, contact));
    column->addWidget(contact);

    // Vergi Bilgileri
    auto *tax = new SectionCard(QStringLiteral("Vergi Bilgileri"), columnBox);
    m_taxOffice = new FormField(QStringLiteral("Vergi Dairesi"), QStringLiteral("Vergi dairesi"), 1, tax);
    m_taxOffice->setObjectName(QStringLiteral("taxOfficeField"));
    m_taxNumber = new FormField(QStringLiteral("Vergi No"), QStringLiteral("Vergi numarası"), 1, tax);
    m_taxNumber->setObjectName(QStringLiteral("taxNumberField"));
    m_taxNumber->setKeyboard(Qt::ImhDigitsOnly);
    m_taxNumber->setValidator(&CariFormPage::taxNumberValidator);
    tax->body()->addWidget(new FieldPair(m_taxOffice, m_taxNumber, tax));
    column->addWidget(tax);

    // İl / İlçe
    auto *place = new SectionCard(QStringLiteral("İl / İlçe"), columnBox);
    m_cityField = new DropdownField(QStringLiteral("İl"), place);
    m_cityField->setObjectName(QStringLiteral("cityField"));
    m_cityField->setEntries(entriesOf(CityDistrictData::cities()), m_city);
    connect(m_cityField, &DropdownField::valueChanged, this, [this](const QVariant &value) {
        // A new province starts at its first district.
        const QString city = value.toString();
        setCity(city, CityDistrictData::districtsForCity(city).value(0));
    });
    m_districtField = new DropdownField(QStringLiteral("İlçe"), place);
    m_districtField->setObjectName(QStringLiteral("districtField"));
    connect(m_districtField, &DropdownField::valueChanged, this,
            [this](const QVariant &value) { m_district = value.toString(); });
    place->body()->addWidget(new FieldPair(m_cityField, m_districtField, place));
    m_address = new FormField(QStringLiteral("Adres"), QStringLiteral("Açık adres"), 3, place);
    m_address->setObjectName(QStringLiteral("addressField"));
    place->body()->addWidget(m_address);
    column->addWidget(place);
    rebuildDistricts();

    // Notlar ve Durum
    auto *notes = new SectionCard(QStringLiteral("Notlar ve Durum"), columnBox);
    m_notes = new FormField(QStringLiteral("Notlar"), QStringLiteral("Ek açıklamalar"), 4, notes);
    m_notes->setObjectName(QStringLiteral("notesField"));
    notes->body()->addWidget(m_notes);
    m_active = new SwitchTile(QStringLiteral("Aktif kayıt"), QStringLiteral("Pasif kayıtlar listede tutulur ama kapalı görünür."), notes);
    m_active->setObjectName(QStringLiteral("activeSwitch"));
    m_active->setChecked(true);
    notes->body()->addWidget(m_active);
    column->addWidget(notes);

    // Buttons.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_cancelButton = new BusyButton(QStringLiteral("Vazgeç"), QStringLiteral("close"), BusyButton::Variant::Outlined, columnBox);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancelButton, &QPushButton::clicked, this, &CariFormPage::cancel);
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

    layout->addWidget(scroll, 1);

    // Enter in a one-line field saves; in the e-mail field it moves on to the next field.
    for (FormField *field : {m_company, m_authorized, m_phone, m_taxOffice, m_taxNumber}) {
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, [this] { save(); });
    }
    connect(m_email->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { m_taxOffice->lineEdit()->setFocus(Qt::TabFocusReason); });
    return view;
}

void CariFormPage::showCurrentView()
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

void CariFormPage::setCity(const QString &city, const QString &district)
{
    m_city = city;
    m_district = district;
    m_cityField->setCurrentValue(city);
    rebuildDistricts();
}

QString CariFormPage::effectiveDistrict() const
{
    const QStringList &districts = CityDistrictData::districtsForCity(m_city);
    return districts.contains(m_district) ? m_district : districts.value(0);
}

void CariFormPage::rebuildDistricts()
{
    m_districtField->setEntries(entriesOf(CityDistrictData::districtsForCity(m_city)), effectiveDistrict());
}

void CariFormPage::setSaving(bool saving)
{
    m_saving = saving;
    setSavingForm(saving);
    m_saveButton->setBusy(saving, QStringLiteral("Kaydediliyor..."));
    m_cancelButton->setEnabled(!saving);
}

QCoro::Task<> CariFormPage::bootstrap()
{
    QPointer<QWidget> self(this);
    m_loading = true;
    m_notFound = false;
    m_loadError.reset();
    showCurrentView();
    try {
        CariApiService &service = cariApiServiceProvider();
        if (!isEdit()) {
            const QString code = co_await service.nextCariCode();
            if (!pageStillShown(self))
                co_return;
            m_code->setText(code);
            const QString konya = QStringLiteral("Konya");
            setCity(konya, CityDistrictData::districtsForCity(konya).value(0));
        } else {
            const std::optional<CariModel> found = co_await service.fetchCariById(*m_id);
            if (!pageStillShown(self))
                co_return;
            if (!found) {
                m_loading = false;
                m_notFound = true;
                showCurrentView();
                co_return;
            }
            const CariModel &cari = *found;
            m_code->setText(cari.cariCode);
            m_company->setText(cari.companyName);
            m_authorized->setText(cari.authorizedName);
            m_phone->setText(cari.phone);
            m_email->setText(cari.email);
            m_taxOffice->setText(cari.taxOffice);
            m_taxNumber->setText(cari.taxNumber);
            m_address->setText(cari.address);
            m_notes->setText(cari.notes);
            m_type = cari.cariType;
            m_typeField->setCurrentValue(static_cast<int>(m_type));
            m_active->setChecked(cari.isActive);
            const QString city = cari.city.isEmpty() ? QStringLiteral("Konya") : cari.city;
            const QStringList &districts = CityDistrictData::districtsForCity(city);
            setCity(city, districts.contains(cari.district) ? cari.district : districts.value(0));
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
        m_company->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

QCoro::Task<> CariFormPage::save()
{
    if (m_saving)
        co_return;
    if (m_views->currentWidget() != m_formView)
        co_return;
    setSaving(true);

    bool valid = true;
    FormField *firstInvalid = nullptr;
    for (FormField *field : {m_company, m_phone, m_email, m_taxNumber}) {
        if (!field->validate()) {
            valid = false;
            if (!firstInvalid)
                firstInvalid = field;
        }
    }
    if (!valid) {
        setSaving(false);
        firstInvalid->editor()->setFocus(Qt::OtherFocusReason);
        m_scroll->ensureWidgetVisible(firstInvalid, 20, 40);
        co_return;
    }

    QPointer<QWidget> self(this);
    try {
        const QString district = effectiveDistrict();
        QString code;
        if (!isEdit()) {
            // Codes taken since the form opened are skipped: compute it again from a fresh list.
            code = co_await cariApiServiceProvider().nextCariCode();
            if (!pageStillShown(self))
                co_return;
            m_code->setText(code);
        } else {
            code = m_code->text().trimmed();
        }

        CariModel cari;
        cari.id = m_id;
        cari.cariCode = code;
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
        cari.district = district;
        cari.isActive = m_active->isChecked();

        CariListNotifier &notifier = cariListProvider();
        if (!isEdit()) {
            const qint64 newId = co_await notifier.create(cari);
            if (!pageStillShown(self))
                co_return;
            setSaving(false);
            markUnchanged(m_formView); // saved: nothing is lost by leaving
            MessageBar::show(this, QStringLiteral("Yeni cari kaydedildi."), MessageBar::Kind::Success, 4000);
            Navigator::go(cari::routes::detail(newId));
        } else {
            co_await notifier.edit(cari);
            if (!pageStillShown(self))
                co_return;
            setSaving(false);
            markUnchanged(m_formView);
            MessageBar::show(this, QStringLiteral("Cari güncellendi."), MessageBar::Kind::Success, 4000);
            Navigator::go(cari::routes::detail(*m_id));
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!pageStillShown(self))
            co_return;
        setSaving(false);
        MessageBar::show(this, cleanedErrorText(failure), MessageBar::Kind::Error);
    }
}

void CariFormPage::cancel()
{
    Navigator::popOr(cari::routes::list());
}

void CariFormPage::goHome()
{
    Navigator::go(home::routes::home());
}

void CariFormPage::insertAtToEmail()
{
    QLineEdit *edit = m_email->lineEdit();
    int start = edit->cursorPosition();
    int end = start;
    if (edit->hasSelectedText()) {
        start = edit->selectionStart();
        end = edit->selectionEnd();
    }
    const Insertion result = insertAtSign(edit->text(), start, end);
    edit->setText(result.text);
    edit->deselect();
    edit->setCursorPosition(result.caret);
    edit->setFocus(Qt::OtherFocusReason);
}

} // namespace lidora
