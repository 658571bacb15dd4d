// The current-account detail: what it shows in each state of the shared list, switching the active
// flag, and deletion, including the failures the screen reports itself.

#include "cari_screen_fixture.h"
#include "core/widgets/busy_button.h"
#include "features/cari/presentation/pages/cari_detail_page.h"
#include "features/cari/presentation/providers/cari_providers.h"
#include "core/widgets/section_card.h"
#include "core/widgets/status_badge.h"
#include "core/widgets/top_bar.h"
#include "test_main.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace lidora;
using test::ScriptedResponse;

// Every test starts from a fixture whose backend holds two records: id 7, active with every field
// filled, and id 8, inactive with empty optional fields and blank place names.
class TestCariDetailPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void showsEveryField();
    void emptyFieldsShowDash();
    void states_data();
    void states();
    void toggleActive();
    void toggleActiveFailure();
    void deleteEndsOnTheList();
    void deleteFailure();
    void backAndEdit();

private:
    CariDetailPage *openDetail(const QString &location);
    QString rowValue(const QString &label) const;
    QString message() const;
    BusyButton *button(const char *name) const;

    std::unique_ptr<test::CariScreenFixture> m_f;
};

void TestCariDetailPage::initTestCase()
{
    // Applied once before all tests, and only when a QApplication is running.
    test::CariScreenFixture::applyTheme();
}

void TestCariDetailPage::init()
{
    m_f = std::make_unique<test::CariScreenFixture>();
    // Each reference is edited before the next add(), because adding may move the stored records.
    auto &full = m_f->backend->add(test::cariJson(7, "CR-0007", "Öz Kaynak Makina", "fason"));
    full["authorized_name"] = "Ayşe Işık";
    full["phone"] = "0332 111 22 33";
    full["email"] = "info@ozkaynak.com.tr";
    full["tax_office"] = "Meram";
    full["tax_number"] = "1234567890";
    full["city"] = "Konya";
    full["district"] = "Selçuklu";
    full["address"] = "Büyükkayacık OSB, 12. Cadde No: 4, uzun bir adres satırı ki birkaç satıra sarılsın";
    full["notes"] = "Çarşamba teslim";
    // Record 8 is added inactive, and its place fields are blanked below for the dash and
    // empty-value cases.
    auto &bare = m_f->backend->add(test::cariJson(8, "CR-0008", "Boş Alanlı", "musteri", false));
    bare["city"] = "";
    bare["district"] = "";
}

void TestCariDetailPage::cleanup()
{
    m_f.reset();
}

CariDetailPage *TestCariDetailPage::openDetail(const QString &location)
{
    // Opening the list first and pushing the detail on top leaves a stack of list then detail. The
    // back, edit and delete tests rely on that stack.
    m_f->open(QStringLiteral("/cari"));
    // Either data or an error ends the wait, so a failing list does not stall here.
    test::waitUntil([] { return cariListProvider().peek().hasData() || cariListProvider().peek().hasError(); });
    AppRouter::router().push(location);
    return m_f->page<CariDetailPage>();
}

QString TestCariDetailPage::rowValue(const QString &label) const
{
    for (DetailRow *row : m_f->page<CariDetailPage>()->findChildren<DetailRow *>()) {
        if (row->label() == label)
            return row->value();
    }
    // A sentinel no expected value matches, so a missing row fails the comparison visibly.
    return QStringLiteral("<no row>");
}

QString TestCariDetailPage::message() const
{
    auto *label = m_f->page<CariDetailPage>()->findChild<QLabel *>(QStringLiteral("detailMessage"));
    // A hidden label counts as no message, whatever text it still holds.
    return label->isVisible() ? label->text() : QString();
}

BusyButton *TestCariDetailPage::button(const char *name) const
{
    return m_f->page<CariDetailPage>()->findChild<BusyButton *>(QLatin1String(name));
}

void TestCariDetailPage::showsEveryField()
{
    auto *page = openDetail(QStringLiteral("/cari/7"));
    QVERIFY(page);
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("cariName"))->text(), QStringLiteral("Öz Kaynak Makina"));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("cariSubtitle"))->text(), QStringLiteral("CR-0007 • Fason"));
    QCOMPARE(page->findChild<StatusBadge *>()->text(), QStringLiteral("Aktif"));
    const QList<std::pair<QString, QString>> rows{
        {"Cari Kodu", "CR-0007"}, {"Cari Tipi", "Fason"}, {"Yetkili", "Ayşe Işık"}, {"Telefon", "0332 111 22 33"},
        {"E-posta", "info@ozkaynak.com.tr"}, {"Vergi Dairesi", "Meram"}, {"Vergi No", "1234567890"}, {"İl", "Konya"},
        {"İlçe", "Selçuklu"}, {"Açıklama", "Çarşamba teslim"}};
    for (const auto &[label, value] : rows)
        QCOMPARE(rowValue(label), value);
    QStringList sections;
    for (DetailSection *section : page->findChildren<DetailSection *>())
        sections << section->title();
    // findChildren returns matches in object-tree order, so the order of the sections is checked
    // too.
    QCOMPARE(sections, QStringList({"Temel Bilgiler", "İletişim", "Vergi", "Adres", "Notlar"}));
    QCOMPARE(button("activeButton")->text(), QStringLiteral("Pasif Yap"));
    m_f->snap(QStringLiteral("cari_detail_1280"));
    // These snapshots at a wide and a narrow size only write files when the screenshot directory
    // variable is set.
    m_f->window->resize(420, 760);
    m_f->snap(QStringLiteral("cari_detail_420"));
    // Skipped when no scroll area has this name. Otherwise it restores the wide size and scrolls
    // to the end for a bottom snapshot.
    if (auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("cariDetailScroll"))) {
        m_f->window->resize(1280, 720);
        QTest::qWait(20);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        m_f->snap(QStringLiteral("cari_detail_bottom"));
    }
}

void TestCariDetailPage::emptyFieldsShowDash()
{
    auto *page = openDetail(QStringLiteral("/cari/8"));
    QVERIFY(page);
    // These empty optional texts must show as a dash.
    for (const char *label : {"Yetkili", "Telefon", "E-posta", "Vergi Dairesi", "Vergi No", "Adres", "Açıklama"})
        QCOMPARE(rowValue(QString::fromUtf8(label)), QStringLiteral("-"));
    // Province and district stay as they are, empty.
    QCOMPARE(rowValue(QStringLiteral("İl")), QString());
    QCOMPARE(rowValue(QStringLiteral("İlçe")), QString());
    // Record 8 was added with the active flag false, so the badge and button offer the opposite
    // state.
    QCOMPARE(page->findChild<StatusBadge *>()->text(), QStringLiteral("Pasif"));
    QCOMPARE(button("activeButton")->text(), QStringLiteral("Aktif Yap"));
}

void TestCariDetailPage::states_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("failing");
    QTest::addColumn<QString>("text");
    // An unknown numeric id and a non-numeric one end in the same not-found text.
    QTest::newRow("unknown id") << "/cari/99" << false << "Kayıt bulunamadı.";
    QTest::newRow("not a number") << "/cari/abc" << false << "Kayıt bulunamadı.";
    // A failing list shows its error's display text after a fixed prefix, in the page's own
    // message label.
    QTest::newRow("list error") << "/cari/7" << true << "Hata: Exception: Cari listesi alınamadı. (Kod: 500)";
}

void TestCariDetailPage::states()
{
    QFETCH(QString, location);
    QFETCH(bool, failing);
    QFETCH(QString, text);
    if (failing)
        m_f->server->on("GET", "/api/caris", ScriptedResponse::json(500, ""));
    // Opened directly: the detail screen itself makes the list load.
    m_f->open(location);
    auto *page = m_f->page<CariDetailPage>();
    QVERIFY(page);
    // Polls because the list loads asynchronously after open().
    QVERIFY(test::waitUntil([&] { return message() == text; }));
    // The normal top bar stays.
    auto *bar = page->findChild<CentredTopBar *>();
    QCOMPARE(bar->title(), QStringLiteral("Cari Detay"));
    QCOMPARE(bar->leadingButton()->toolTip(), QStringLiteral("Cari Listesine Dön"));
}

void TestCariDetailPage::toggleActive()
{
    auto *page = openDetail(QStringLiteral("/cari/7"));
    QVERIFY(page);
    // Cleared so that the first recorded request is the one the click sends.
    m_f->server->clearRequests();
    QTest::mouseClick(button("activeButton"), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return button("activeButton")->text() == QStringLiteral("Aktif Yap"); }));
    QCOMPARE(page->findChild<StatusBadge *>()->text(), QStringLiteral("Pasif"));
    // The toggle is a POST to the record's path carrying is_active false. The backend merges it,
    // so the stored record is now inactive.
    QCOMPARE(m_f->server->requests().at(0).path, QStringLiteral("/api/caris/7"));
    QCOMPARE(json::parse(m_f->server->requests().at(0).body).as_object().at("is_active").as_bool(), false);

    // The second click turns the flag back, showing that the page works from the updated record.
    QTest::mouseClick(button("activeButton"), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return button("activeButton")->text() == QStringLiteral("Pasif Yap"); }));
    QCOMPARE(page->findChild<StatusBadge *>()->text(), QStringLiteral("Aktif"));
}

void TestCariDetailPage::toggleActiveFailure()
{
    auto *page = openDetail(QStringLiteral("/cari/7"));
    QVERIFY(page);
    // From here an update of record 7 gets a 500 instead of the backend's answer.
    m_f->server->on("POST", "/api/caris/7", ScriptedResponse::json(500, ""));
    QTest::mouseClick(button("activeButton"), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return !m_f->messageText().isEmpty(); }));
    // The message bar shows the fallback text without the Exception: prefix that the service tests
    // compare.
    QCOMPARE(m_f->messageText(), QStringLiteral("Cari güncellenemedi. (Kod: 500)"));
    // A failed update leaves the badge as it was and the button usable again.
    QCOMPARE(page->findChild<StatusBadge *>()->text(), QStringLiteral("Aktif"));
    QVERIFY(button("activeButton")->isEnabled());
}

void TestCariDetailPage::deleteEndsOnTheList()
{
    auto *page = openDetail(QStringLiteral("/cari/7"));
    QVERIFY(page);
    QTest::mouseClick(button("deleteButton"), Qt::LeftButton);
    QDialog *dialog = m_f->waitForDialog();
    QVERIFY(dialog);
    // The confirmation names the record's company in one of its labels.
    QVERIFY(test::CariScreenFixture::dialogTexts(dialog).contains(QStringLiteral("Öz Kaynak Makina kaydı silinecek.")));
    test::CariScreenFixture::answer(dialog, false);
    // Cancelling sends no DELETE and keeps the page. The wait gives a stray request time to arrive
    // before counting.
    QTest::qWait(30);
    QCOMPARE(m_f->backend->count("DELETE", "/api/caris/7"), 0);
    QCOMPARE(m_f->location(), QStringLiteral("/cari/7"));

    QTest::mouseClick(button("deleteButton"), Qt::LeftButton);
    dialog = m_f->waitForDialog();
    QVERIFY(dialog);
    test::CariScreenFixture::answer(dialog, true);
    // Accepting deletes the record and pops back to the list, so only the list remains on the
    // stack.
    QVERIFY(test::waitUntil([&] { return m_f->location() == QStringLiteral("/cari"); }));
    QCOMPARE(AppRouter::router().stackLocations(), QStringList({"/cari"}));
    // The list provider reloads, and the deleted id must no longer be in it.
    QVERIFY(test::waitUntil([&] { return cariListProvider().peek().hasData(); }));
    for (const CariModel &cari : cariListProvider().peek().value())
        QVERIFY(cari.id != std::optional<qint64>(7));
}

void TestCariDetailPage::deleteFailure()
{
    auto *page = openDetail(QStringLiteral("/cari/7"));
    QVERIFY(page);
    // The server's message has blanks around it, and the message bar shows it trimmed.
    m_f->server->on("DELETE", "/api/caris/7", ScriptedResponse::json(409, R"({"message": " Bu cari iş emri rotalarında kullanıldığı için silinemez. "})"));
    QTest::mouseClick(button("deleteButton"), Qt::LeftButton);
    QDialog *dialog = m_f->waitForDialog();
    QVERIFY(dialog);
    test::CariScreenFixture::answer(dialog, true);
    QVERIFY(test::waitUntil([&] { return !m_f->messageText().isEmpty(); }));
    QCOMPARE(m_f->messageText(), QStringLiteral("Bu cari iş emri rotalarında kullanıldığı için silinemez."));
    // After a failed delete the page stays and still shows the record.
    QCOMPARE(m_f->location(), QStringLiteral("/cari/7"));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("cariName"))->text(), QStringLiteral("Öz Kaynak Makina"));
}

void TestCariDetailPage::backAndEdit()
{
    auto *page = openDetail(QStringLiteral("/cari/7"));
    QVERIFY(page);
    QTest::mouseClick(button("editButton"), Qt::LeftButton);
    // Edit pushes the edit location on top of the detail.
    QCOMPARE(m_f->location(), QStringLiteral("/cari/7/duzenle"));
    AppRouter::router().pop();
    // The current page is looked up again after the pop rather than reusing the old pointer.
    page = m_f->page<CariDetailPage>();
    QVERIFY(page);
    // The top bar's leading button returns to the list.
    QTest::mouseClick(page->findChild<CentredTopBar *>()->leadingButton(), Qt::LeftButton);
    QCOMPARE(m_f->location(), QStringLiteral("/cari"));
}

LIDORA_TEST_MAIN(TestCariDetailPage)
#include "tst_cari_detail_page.moc"
