// The current-account form: its rules and "@ ekle" as tables, and the screen driven with QTest against
// a fake back-end (new and edit saves, refused saves, double saves, loading, not found, retry).

#include "cari_screen_fixture.h"
#include "core/widgets/busy_button.h"
#include "features/cari/presentation/pages/cari_form_page.h"
#include "features/cari/presentation/providers/cari_providers.h"
#include "core/widgets/labelled_fields.h"
#include "core/widgets/toggle_switch.h"
#include "test_main.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace lidora;
using test::ScriptedResponse;

// Drives the form page two ways: the static rules and the '@' insertion are checked as data tables
// with no window, and the screen itself is opened through the fixture's router and fake back-end,
// with clicks and keys sent by QTest.
class TestCariFormPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Runs before every test function, so each test starts from a newly built fixture; cleanup
    // destroys it after the test.
    void init();
    void cleanup();

    // Each rules row names the rule, the input text and the message expected back; an empty
    // message means the text is accepted.
    void rules_data();
    void rules();
    // Each row gives the text, the selection start and end (-1 meaning none) and the text and
    // caret expected after the sign goes in.
    void insertAt_data();
    void insertAt();
    void insertAtButton();

    void newFormStartsWithNextCodeAndKonya();
    void createFlow();
    void editFlow();
    void refusedRulesSendNothing();
    void failedSaveKeepsEverything();
    void secondSaveIsIgnored();
    void notFoundAndNonNumericId();
    void loadErrorAndRetry();

private:
    // Opens a route and returns the form page once its loading indicator is hidden; if the current
    // page is not a CariFormPage it returns null without waiting.
    CariFormPage *openForm(const QString &location);
    // Looks the child up by object name on the current page, so a CariFormPage must already be
    // showing; the same holds for dropdown and saveButton.
    FormField *field(const char *name) const;
    DropdownField *dropdown(const char *name) const;
    // Picks an item by its visible text as a user would, so the page's reaction to a choice runs
    // as well.
    void choose(DropdownField *dropdown, const QString &text);
    BusyButton *saveButton() const;

    // Owned here, created in init and destroyed in cleanup, so no page or back-end state is meant
    // to pass from one test to the next.
    std::unique_ptr<test::CariScreenFixture> m_f;
};

void TestCariFormPage::initTestCase()
{
    // The theme is applied once for the whole run, before any fixture exists.
    test::CariScreenFixture::applyTheme();
}

void TestCariFormPage::init()
{
    m_f = std::make_unique<test::CariScreenFixture>();
}

void TestCariFormPage::cleanup()
{
    m_f.reset();
}

void TestCariFormPage::rules_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString company = QStringLiteral("company");
    const QString phone = QStringLiteral("phone");
    const QString email = QStringLiteral("email");
    const QString tax = QStringLiteral("tax");
    // Blanks alone count as empty, so both rows get the required-field message rather than the
    // length message.
    QTest::newRow("company empty") << company << "" << "Firma adı zorunludur.";
    QTest::newRow("company blanks") << company << "   " << "Firma adı zorunludur.";
    QTest::newRow("company two letters") << company << "Öz" << "Firma adı en az 3 karakter olmalıdır.";
    // The length is measured after trimming: "  Öz  " is six characters but only two letters, so
    // it is refused like "Öz".
    QTest::newRow("company two letters in blanks") << company << "  Öz  " << "Firma adı en az 3 karakter olmalıdır.";
    QTest::newRow("company three letters") << company << "Işık" << "";
    QTest::newRow("phone empty passes") << phone << "" << "";
    // The phone rule counts digits only: 0532, 111 and 22 give 4 + 3 + 2 = 9, one short of 10.
    QTest::newRow("phone nine digits") << phone << "0532 111 22" << "Telefon en az 10 rakam olmalıdır.";
    // Brackets and blanks are skipped when counting: 0332, 123, 45 and 67 give 4 + 3 + 2 + 2 = 11
    // digits, so it passes.
    QTest::newRow("phone brackets and blanks") << phone << "(0332) 123 45 67" << "";
    QTest::newRow("phone with dashes") << phone << "0532-111-22-33" << "";
    QTest::newRow("phone letters only") << phone << "telefon" << "Telefon en az 10 rakam olmalıdır.";
    // The e-mail field is optional; only blanks is treated as empty and passes.
    QTest::newRow("e-mail empty passes") << email << "  " << "";
    QTest::newRow("e-mail valid in blanks") << email << "  info@firma.com.tr " << "";
    QTest::newRow("e-mail without dot") << email << "info@firma" << "Geçerli bir e-posta giriniz.";
    QTest::newRow("e-mail Turkish letter") << email << "şule@firma.com" << "Geçerli bir e-posta giriniz.";
    QTest::newRow("e-mail two at signs") << email << "a@@firma.com" << "Geçerli bir e-posta giriniz.";
    QTest::newRow("tax empty passes") << tax << "" << "";
    QTest::newRow("tax ten digits") << tax << "1234567890" << "";
    // Outer blanks are trimmed and eleven digits are accepted as well as ten.
    QTest::newRow("tax eleven digits") << tax << " 12345678901 " << "";
    // Inner blanks are not removed from the tax number, so a grouped number is refused for its
    // characters even though it holds ten digits.
    QTest::newRow("tax in groups") << tax << "123 456 7890" << "Vergi No sadece rakamlardan oluşmalıdır.";
    QTest::newRow("tax with a letter") << tax << "12345678A0" << "Vergi No sadece rakamlardan oluşmalıdır.";
    QTest::newRow("tax nine digits") << tax << "123456789" << "Vergi No en az 10 rakam olmalıdır.";
    // These are digits in Unicode but are still refused, so the tax rule accepts only the ASCII
    // digits 0 to 9.
    QTest::newRow("tax Arabic-Indic digits") << tax << QString::fromUtf8("\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669\u0660")
                                             << "Vergi No sadece rakamlardan oluşmalıdır.";
}

void TestCariFormPage::rules()
{
    QFETCH(QString, rule);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QString result;
    // Any rule name other than company, phone or email falls through to the tax validator.
    if (rule == QLatin1String("company"))
        result = CariFormPage::companyValidator(text);
    else if (rule == QLatin1String("phone"))
        result = CariFormPage::phoneValidator(text);
    else if (rule == QLatin1String("email"))
        result = CariFormPage::emailValidator(text);
    else
        result = CariFormPage::taxNumberValidator(text);
    QCOMPARE(result, message);
}

void TestCariFormPage::insertAt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("caret");
    QTest::newRow("caret between two letters") << "ab" << 1 << 1 << "a@b" << 2;
    QTest::newRow("caret at the end") << "info" << 4 << 4 << "info@" << 5;
    QTest::newRow("caret at the start") << "firma.com" << 0 << 0 << "@firma.com" << 1;
    // A selection is replaced by the sign: "ab" with 0..2 selected becomes "@", and the caret
    // lands after it at 1.
    QTest::newRow("whole text selected") << "ab" << 0 << 2 << "@" << 1;
    QTest::newRow("part selected") << "info#firma.com" << 4 << 5 << "info@firma.com" << 5;
    // The bounds are ordered before use, so a selection dragged from 5 back to 4 gives the same
    // result as 4..5.
    QTest::newRow("selection made backwards") << "info#firma.com" << 5 << 4 << "info@firma.com" << 5;
    // With neither caret nor selection the sign is appended: "info" becomes "info@" with the caret
    // at 5, the new end.
    QTest::newRow("no selection at all") << "info" << -1 << -1 << "info@" << 5;
    QTest::newRow("empty field") << "" << -1 << -1 << "@" << 1;
    // A start of 0 with a missing end replaces the whole text, so "ab" becomes "@" rather than
    // "@ab".
    QTest::newRow("only the end missing") << "ab" << 0 << -1 << "@" << 1;
}

void TestCariFormPage::insertAt()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, result);
    QFETCH(int, caret);
    // Insertion carries both the new text and the caret, so the caller can set the cursor after
    // writing the text.
    const CariFormPage::Insertion insertion = CariFormPage::insertAtSign(text, start, end);
    QCOMPARE(insertion.text, result);
    QCOMPARE(insertion.caret, caret);
}

CariFormPage *TestCariFormPage::openForm(const QString &location)
{
    m_f->open(location);
    auto *page = m_f->page<CariFormPage>();
    // The wait runs only when the page is a form, so a null return can be checked by the caller
    // with QVERIFY.
    if (page)
        test::waitUntil([&] { return !page->findChild<QWidget *>(QStringLiteral("cariFormLoading"))->isVisible(); });
    return page;
}

FormField *TestCariFormPage::field(const char *name) const
{
    return m_f->page<CariFormPage>()->findChild<FormField *>(QLatin1String(name));
}

DropdownField *TestCariFormPage::dropdown(const char *name) const
{
    return m_f->page<CariFormPage>()->findChild<DropdownField *>(QLatin1String(name));
}

void TestCariFormPage::choose(DropdownField *dropdown, const QString &text)
{
    QComboBox *combo = dropdown->comboBox();
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt sends only on user interaction, so
    // it is emitted here to run the handlers a real choice would, such as refilling the districts.
    Q_EMIT combo->activated(index); // what a choice in the open list does
}

BusyButton *TestCariFormPage::saveButton() const
{
    return m_f->page<CariFormPage>()->findChild<BusyButton *>(QStringLiteral("saveButton"));
}

// Checks that the button takes the same path as the insertAtSign table: caret at 1 in "ab" gives
// "a@b" with the caret at 2, and a whole selection is replaced by "@".
void TestCariFormPage::insertAtButton()
{
    QVERIFY(openForm(QStringLiteral("/cari/yeni")));
    QLineEdit *edit = field("emailField")->lineEdit();
    auto *button = field("emailField")->findChild<QToolButton *>(QStringLiteral("insertAtButton"));
    QCOMPARE(button->toolTip(), QStringLiteral("@ ekle"));
    QTest::keyClicks(edit, QStringLiteral("ab"));
    edit->setCursorPosition(1);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(edit->text(), QStringLiteral("a@b"));
    QCOMPARE(edit->cursorPosition(), 2);
    QVERIFY(!edit->hasSelectedText());
    edit->selectAll();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(edit->text(), QStringLiteral("@"));
    QCOMPARE(edit->cursorPosition(), 1);
}

// With an empty back-end the first offered code is CR-0001; the province defaults to Konya and the
// district to the first of Konya's 31 entries.
void TestCariFormPage::newFormStartsWithNextCodeAndKonya()
{
    auto *page = openForm(QStringLiteral("/cari/yeni"));
    QVERIFY(page);
    QVERIFY(!page->isEdit());
    QCOMPARE(field("codeField")->text(), QStringLiteral("CR-0001"));
    QVERIFY(field("codeField")->lineEdit()->isReadOnly());
    QCOMPARE(dropdown("typeField")->currentText(), QStringLiteral("Müşteri"));
    QCOMPARE(dropdown("cityField")->currentText(), QStringLiteral("Konya"));
    QCOMPARE(dropdown("districtField")->currentText(), QStringLiteral("Ahırlı"));
    // All 81 provinces are listed, while only the chosen province's districts fill the district
    // box.
    QCOMPARE(dropdown("cityField")->comboBox()->count(), 81);
    QCOMPARE(dropdown("districtField")->comboBox()->count(), 31);
    QCOMPARE(saveButton()->text(), QStringLiteral("Kaydet"));
    QStringList kinds;
    for (int i = 0; i < dropdown("typeField")->comboBox()->count(); ++i)
        kinds << dropdown("typeField")->comboBox()->itemText(i);
    QCOMPARE(kinds, QStringList({"Müşteri", "Tedarikçi", "Personel", "Diğer", "Fason"}));
    // A new record starts active.
    QVERIFY(page->findChild<SwitchTile *>(QStringLiteral("activeSwitch"))->isChecked());
    m_f->snap(QStringLiteral("cari_form_new_1280"));

    // Another province starts at its first district.
    choose(dropdown("cityField"), QStringLiteral("Ankara"));
    // Choosing another province replaces the district list with its 25 entries and selects the
    // first of them.
    QCOMPARE(dropdown("districtField")->currentText(), QStringLiteral("Akyurt"));
    QCOMPARE(dropdown("districtField")->comboBox()->count(), 25);
}

// Two records exist, so the form offers CR-0003; a third record is added before saving, so the
// save must fetch the list again and send CR-0004.
void TestCariFormPage::createFlow()
{
    m_f->backend->add(test::cariJson(1, "CR-0001", "Anadolu Metal"));
    m_f->backend->add(test::cariJson(2, "CR-0002", "Birlik Boya"));
    m_f->open(QStringLiteral("/cari"));
    QTest::keyClick(m_f->page<QWidget>(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(m_f->location(), QStringLiteral("/cari/yeni"));
    auto *page = m_f->page<CariFormPage>();
    QVERIFY(page);
    // The wait ends on either code so that a wrong one is reported by the comparison below rather
    // than by a timeout.
    QVERIFY(test::waitUntil([&] { return field("codeField")->text() == QStringLiteral("CR-0002") || field("codeField")->text() == QStringLiteral("CR-0003"); }));
    QCOMPARE(field("codeField")->text(), QStringLiteral("CR-0003"));

    // Someone else takes CR-0003 while the form is open: the save computes the code again.
    m_f->backend->add(test::cariJson(3, "CR-0003", "Ceylan Kargo"));

    // insert puts the text in at once; the outer blanks stay in the field and the body below shows
    // them trimmed before sending.
    field("companyField")->lineEdit()->insert(QStringLiteral("  Demir Döküm AŞ "));
    field("authorizedField")->lineEdit()->insert(QStringLiteral(" İsmail Işık"));
    QTest::keyClicks(field("phoneField")->lineEdit(), QStringLiteral(" (0332) 123 45 67 "));
    QTest::keyClicks(field("emailField")->lineEdit(), QStringLiteral("satis"));
    QTest::mouseClick(field("emailField")->findChild<QToolButton *>(QStringLiteral("insertAtButton")), Qt::LeftButton);
    QTest::keyClicks(field("emailField")->lineEdit(), QStringLiteral("demir.com.tr"));
    QTest::keyClicks(field("taxNumberField")->lineEdit(), QStringLiteral("1234567890"));
    choose(dropdown("typeField"), QStringLiteral("Fason"));
    choose(dropdown("cityField"), QStringLiteral("Ankara"));
    choose(dropdown("districtField"), QStringLiteral("Çankaya"));
    QTest::keyClicks(field("notesField")->textEdit(), QStringLiteral("Cuma teslim"));
    // Switching off the active toggle is what makes is_active false in the body.
    QTest::mouseClick(page->findChild<SwitchTile *>(QStringLiteral("activeSwitch"))->toggle(), Qt::LeftButton);
    // Clearing here makes request 0 the first one sent by the save itself.
    m_f->server->clearRequests();

    QTest::mouseClick(saveButton(), Qt::LeftButton);
    // The label changes as soon as the click is handled, before any reply arrives.
    QCOMPARE(saveButton()->text(), QStringLiteral("Kaydediliyor..."));
    // The fake back-end gives the new record id 4, and the page moves to its detail.
    QVERIFY(test::waitUntil([&] { return m_f->location() == QStringLiteral("/cari/4"); }));
    QCOMPARE(m_f->messageText(), QStringLiteral("Yeni cari kaydedildi."));
    // A fresh code, the record, then the list again.
    QCOMPARE(m_f->server->requests().at(0).method + " " + m_f->server->requests().at(0).path.toUtf8(), QByteArray("GET /api/caris"));
    const auto &post = m_f->server->requests().at(1);
    QCOMPARE(post.method + " " + post.path.toUtf8(), QByteArray("POST /api/caris"));
    const boost::json::object body = json::parse(post.body).as_object();
    // CR-0003 was taken while the form was open, so the code comes from the fresh list and is 0003
    // + 1.
    QCOMPARE(json::text(body.at("cari_code")), QStringLiteral("CR-0004"));
    QCOMPARE(json::text(body.at("cari_type")), QStringLiteral("fason"));
    QCOMPARE(json::text(body.at("company_name")), QStringLiteral("Demir Döküm AŞ"));
    QCOMPARE(json::text(body.at("authorized_name")), QStringLiteral("İsmail Işık"));
    QCOMPARE(json::text(body.at("phone")), QStringLiteral("(0332) 123 45 67")); // as typed, trimmed
    QCOMPARE(json::text(body.at("email")), QStringLiteral("satis@demir.com.tr"));
    QCOMPARE(json::text(body.at("tax_number")), QStringLiteral("1234567890"));
    QCOMPARE(json::text(body.at("city")), QStringLiteral("Ankara"));
    QCOMPARE(json::text(body.at("district")), QStringLiteral("Çankaya"));
    QCOMPARE(json::text(body.at("notes")), QStringLiteral("Cuma teslim"));
    QCOMPARE(body.at("is_active").as_bool(), false);
    // A create body carries no id; the server assigns it.
    QVERIFY(!body.contains("id"));
    // Going replaced the stack: back from the detail leads to the list, not to the form.
    QCOMPARE(AppRouter::router().stackLocations(), QStringList({"/cari", "/cari/4"}));
    // The shared list provider holds a value again after the save.
    QVERIFY(cariListProvider().peek().hasValue());
}

void TestCariFormPage::editFlow()
{
    // An inactive supplier with an empty province and a district that belongs to no list, to see
    // how the form fills its dropdowns.
    auto &stored = m_f->backend->add(test::cariJson(5, "CR-0005", "Eski Ad", "tedarikci", false));
    stored["city"] = "";
    stored["district"] = "Bilinmeyen";
    stored["email"] = "eski@firma.com";
    stored["address"] = "Eski adres";
    m_f->open(QStringLiteral("/cari/5"));
    // The edit route is pushed only after the list has data, so it lands on top of the detail
    // page.
    QVERIFY(test::waitUntil([&] { return cariListProvider().peek().hasData(); }));
    AppRouter::router().push(QStringLiteral("/cari/5/duzenle"));
    auto *page = m_f->page<CariFormPage>();
    QVERIFY(page && page->isEdit());
    QVERIFY(test::waitUntil([&] { return field("companyField")->text() == QStringLiteral("Eski Ad"); }));
    QCOMPARE(field("codeField")->text(), QStringLiteral("CR-0005"));
    QCOMPARE(field("emailField")->text(), QStringLiteral("eski@firma.com"));
    QCOMPARE(field("addressField")->text(), QStringLiteral("Eski adres"));
    QCOMPARE(dropdown("typeField")->currentText(), QStringLiteral("Tedarikçi"));
    // An empty province shows Konya; a district outside its list becomes the list's first.
    QCOMPARE(dropdown("cityField")->currentText(), QStringLiteral("Konya"));
    // Ahırlı is Konya's first district, picked because "Bilinmeyen" is not in Konya's list.
    QCOMPARE(dropdown("districtField")->currentText(), QStringLiteral("Ahırlı"));
    QVERIFY(!page->findChild<SwitchTile *>(QStringLiteral("activeSwitch"))->isChecked());
    QCOMPARE(saveButton()->text(), QStringLiteral("Güncelle"));
    m_f->snap(QStringLiteral("cari_form_edit_1280"));
    // A narrow window gives the second snapshot of the same form.
    m_f->window->resize(420, 760);
    m_f->snap(QStringLiteral("cari_form_edit_420"));

    // Selecting all first makes the typed text replace the old name instead of adding to it.
    field("companyField")->lineEdit()->selectAll();
    QTest::keyClicks(field("companyField")->lineEdit(), QStringLiteral("Yeni Ad"));
    m_f->server->clearRequests();
    QTest::keyClick(field("companyField")->lineEdit(), Qt::Key_Return); // Enter saves
    QVERIFY(test::waitUntil([&] { return m_f->messageText() == QStringLiteral("Cari güncellendi."); }));
    QCOMPARE(m_f->location(), QStringLiteral("/cari/5"));
    QCOMPARE(AppRouter::router().stackLocations(), QStringList({"/cari", "/cari/5"}));
    // An edit keeps its code, so no list fetch comes before the POST and it is request 0.
    const auto &post = m_f->server->requests().at(0); // no code computation on an edit
    QCOMPARE(post.method + " " + post.path.toUtf8(), QByteArray("POST /api/caris/5"));
    const boost::json::object body = json::parse(post.body).as_object();
    QCOMPARE(json::text(body.at("cari_code")), QStringLiteral("CR-0005"));
    QCOMPARE(json::text(body.at("company_name")), QStringLiteral("Yeni Ad"));
    // The values shown in the form are what get saved: Konya and Ahırlı replace the stored "" and
    // "Bilinmeyen".
    QCOMPARE(json::text(body.at("city")), QStringLiteral("Konya"));
    QCOMPARE(json::text(body.at("district")), QStringLiteral("Ahırlı"));
    // The inactive state read from the record is sent back unchanged.
    QCOMPARE(body.at("is_active").as_bool(), false);
}

void TestCariFormPage::refusedRulesSendNothing()
{
    auto *page = openForm(QStringLiteral("/cari/yeni"));
    QVERIFY(page);
    field("companyField")->lineEdit()->insert(QStringLiteral("Öz"));
    QTest::keyClicks(field("taxNumberField")->lineEdit(), QStringLiteral("123 456 7890"));
    QTest::keyClicks(field("phoneField")->lineEdit(), QStringLiteral("0532"));
    // Nothing is checked while typing.
    QVERIFY(field("companyField")->error().isEmpty());
    m_f->server->clearRequests();
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    QCOMPARE(field("companyField")->error(), QStringLiteral("Firma adı en az 3 karakter olmalıdır."));
    QCOMPARE(field("taxNumberField")->error(), QStringLiteral("Vergi No sadece rakamlardan oluşmalıdır."));
    QCOMPARE(field("phoneField")->error(), QStringLiteral("Telefon en az 10 rakam olmalıdır."));
    QVERIFY(field("emailField")->error().isEmpty());
    // Failed rules stop the save before it starts, so the page never enters its saving state and
    // the label stays "Kaydet".
    QVERIFY(!page->isSaving());
    QCOMPARE(saveButton()->text(), QStringLiteral("Kaydet"));
    m_f->snap(QStringLiteral("cari_form_errors"));
    // The short wait lets any stray request arrive before the count is checked; the count of 0
    // shows not even the code fetch went out.
    QTest::qWait(30);
    QCOMPARE(m_f->server->requestCount(), 0);
}

void TestCariFormPage::failedSaveKeepsEverything()
{
    auto *page = openForm(QStringLiteral("/cari/yeni"));
    QVERIFY(page);
    field("companyField")->lineEdit()->insert(QStringLiteral("Demir Döküm"));
    QTest::keyClicks(field("addressField")->textEdit(), QStringLiteral("OSB 3. Cad."));
    choose(dropdown("cityField"), QStringLiteral("Bayburt"));
    // A 422 reply carrying a field error; the field's sentence is shown rather than the top-level
    // message.
    m_f->server->on("POST", "/api/caris", ScriptedResponse::json(422, R"({"message": "Geçersiz.", "errors": {"cari_code": ["Bu cari kodu başka bir cari tarafından kullanılıyor."]}})"));
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return !page->isSaving(); }));
    QCOMPARE(m_f->messageText(), QStringLiteral("Bu cari kodu başka bir cari tarafından kullanılıyor."));
    QCOMPARE(m_f->location(), QStringLiteral("/cari/yeni"));
    QCOMPARE(field("companyField")->text(), QStringLiteral("Demir Döküm"));
    QCOMPARE(field("addressField")->text(), QStringLiteral("OSB 3. Cad."));
    QCOMPARE(dropdown("cityField")->currentText(), QStringLiteral("Bayburt"));
    // Merkez is Bayburt's first district, selected when the province was chosen.
    QCOMPARE(dropdown("districtField")->currentText(), QStringLiteral("Merkez"));
    QCOMPARE(saveButton()->text(), QStringLiteral("Kaydet"));
    // After a refused save the button is enabled again and every field keeps what was typed.
    QVERIFY(saveButton()->isEnabled());

    // A failing code computation is a failed save as well.
    m_f->server->enqueue(ScriptedResponse::json(503, ""));
    // The 503 reply is queued for the next request, which is the list fetch used to compute the
    // code, so its message names the list.
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return m_f->messageText() == QStringLiteral("Cari listesi alınamadı. (Kod: 503)"); }));
    QVERIFY(test::waitUntil([&] { return !page->isSaving(); }));
    QCOMPARE(field("companyField")->text(), QStringLiteral("Demir Döküm"));
}

void TestCariFormPage::secondSaveIsIgnored()
{
    auto *page = openForm(QStringLiteral("/cari/yeni"));
    QVERIFY(page);
    field("companyField")->lineEdit()->insert(QStringLiteral("Demir Döküm"));
    m_f->server->clearRequests();
    // Enter in a line edit starts the save, as the save button would.
    QTest::keyClick(field("companyField")->lineEdit(), Qt::Key_Return);
    QVERIFY(page->isSaving());
    QVERIFY(!saveButton()->isEnabled());
    // Both save and cancel are disabled while saving.
    QVERIFY(!page->findChild<BusyButton *>(QStringLiteral("cancelButton"))->isEnabled());
    // A second Enter and Ctrl+S sent during the save must not start another one.
    QTest::keyClick(field("companyField")->lineEdit(), Qt::Key_Return);
    QTest::keyClick(field("companyField")->lineEdit(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(test::waitUntil([&] { return m_f->location() == QStringLiteral("/cari/1"); }));
    // The wait after navigation gives any duplicate request time to arrive before the count.
    QTest::qWait(30);
    QCOMPARE(m_f->backend->count("POST", "/api/caris"), 1);
    // Exactly one POST reached the back-end and exactly one record was stored, with id 1.
    QCOMPARE(m_f->backend->size(), 1);
}

void TestCariFormPage::notFoundAndNonNumericId()
{
    // Id 99 is not in the back-end, so the page shows its not-found text after loading.
    auto *page = openForm(QStringLiteral("/cari/99/duzenle"));
    QVERIFY(page);
    auto *text = page->findChild<QLabel *>(QStringLiteral("notFoundText"));
    QVERIFY(test::waitUntil([&] { return text->isVisible(); }));
    QCOMPARE(text->text(), QStringLiteral("Kayıt bulunamadı."));

    // A non-numeric id still opens the edit form; the request to /api/caris/0 shows it is read as
    // 0.
    m_f->open(QStringLiteral("/cari/abc/duzenle"));
    page = m_f->page<CariFormPage>();
    QVERIFY(page && page->isEdit());
    text = page->findChild<QLabel *>(QStringLiteral("notFoundText"));
    QVERIFY(test::waitUntil([&] { return text->isVisible(); }));
    // At least one, since more than one request for that path is allowed here.
    QVERIFY(m_f->backend->count("GET", QStringLiteral("/api/caris/0")) >= 1);
}

void TestCariFormPage::loadErrorAndRetry()
{
    m_f->backend->add(test::cariJson(5, "CR-0005", "Beş"));
    m_f->open(QStringLiteral("/cari"));
    // The list is loaded first, so the queued 500 below is taken by the detail fetch and not by
    // the list.
    QVERIFY(test::waitUntil([&] { return cariListProvider().peek().hasData(); }));
    m_f->server->enqueue(ScriptedResponse::json(500, ""));
    AppRouter::router().push(QStringLiteral("/cari/5/duzenle"));
    auto *page = m_f->page<CariFormPage>();
    QVERIFY(page);
    auto *error = page->findChild<QLabel *>(QStringLiteral("loadErrorText"));
    QVERIFY(test::waitUntil([&] { return error->isVisible(); }));
    // The error text names the detail fetch and the status from the reply.
    QCOMPARE(error->text(), QStringLiteral("Cari detayı alınamadı. (Kod: 500)"));
    m_f->snap(QStringLiteral("cari_form_load_error"));
    // Retry fetches the record again; the queued error was used up, so the form appears filled.
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("retryButton")), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return field("companyField")->isVisible(); }));
    QCOMPARE(field("companyField")->text(), QStringLiteral("Beş"));
}

LIDORA_TEST_MAIN(TestCariFormPage)
#include "tst_cari_form_page.moc"
