// Every form against lidora-server with its demo data: leaving a form with changes asks first
// ("Kaydedilmemiş değişiklikler"), "Düzenlemeye Dön" keeps what was typed, "Çık" leaves; a form
// without changes leaves at once. Each way of leaving is tried: back (the arrow, Escape and Alt+Left
// all go there), the form's own "Vazgeç", and going home.

#include "app/router/app_router.h"
#include "core/router/navigator.h"
#include "core/router/router.h"
#include "core/widgets/spinner.h"
#include "demo_records.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "server_process.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

using namespace lidora;

namespace {

// The first field of the screen a user can type into.
QLineEdit *firstField(QWidget *page)
{
    for (QLineEdit *edit : page->findChildren<QLineEdit *>()) {
        if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly())
            return edit;
    }
    return nullptr;
}

// The question on screen, if one is open.
QDialog *openQuestion()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible() && dialog->objectName() == QLatin1String("confirmDialog"))
            return dialog;
    }
    return nullptr;
}

} // namespace

class TestUnsavedChangesE2e : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void leavingAForm_data();
    void leavingAForm();

private:
    // Opens `from`, then pushes `form` over it, and waits until the form has loaded.
    QWidget *openForm(const QString &from, const QString &form);
    // Leaves the form the given way.
    void leave(QWidget *form, const QString &way);

    test::ServerProcess m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
    qint64 m_cari = 0;
    qint64 m_stock = 0;
    qint64 m_order = 0;
};

void TestUnsavedChangesE2e::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_config = std::make_unique<test::ScopedConfig>(m_server.baseUrl());
    test::TestScope scope;
    test::run(authStateProvider().login(m_server.demoEmail(), m_server.demoPassword()));
    m_cari = test::firstId(QStringLiteral("/caris"));
    m_stock = test::firstId(QStringLiteral("/stocks"));
    m_order = test::firstId(QStringLiteral("/work-orders"));
    QVERIFY2(m_cari > 0 && m_stock > 0 && m_order > 0, "the demo data holds accounts, stock items and work orders");
}

void TestUnsavedChangesE2e::cleanupTestCase()
{
    m_config.reset();
    m_server.stop();
}

QWidget *TestUnsavedChangesE2e::openForm(const QString &from, const QString &form)
{
    Navigator::go(from);
    Navigator::push(form);
    QWidget *page = AppRouter::router().currentPage();
    const bool loaded = test::waitUntil([&] {
        const QList<Spinner *> spinners = page->findChildren<Spinner *>();
        return firstField(page) && std::none_of(spinners.begin(), spinners.end(), [](Spinner *s) { return s->isVisible(); });
    }, 15000);
    return loaded ? page : nullptr;
}

void TestUnsavedChangesE2e::leave(QWidget *form, const QString &way)
{
    if (way == QLatin1String("back"))
        AppRouter::router().back();
    else if (way == QLatin1String("Vazgeç"))
        test::buttonNamed(form, QStringLiteral("Vazgeç"))->click();
    else
        Navigator::go(QStringLiteral("/"));
}

void TestUnsavedChangesE2e::leavingAForm_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("way");
    // Ids are filled in when the case runs (the demo data's first records).
    const struct
    {
        const char *name;
        const char *from;
        const char *form;
        QStringList ways;
    } forms[] = {
        {"new account", "/cari", "/cari/yeni", {"back", "Vazgeç", "home"}},
        {"account", "/cari/{cari}", "/cari/{cari}/duzenle", {"back", "Vazgeç"}},
        {"new stock item", "/stok", "/stok/yeni", {"back", "Vazgeç"}},
        {"stock item", "/stok/{stock}", "/stok/{stock}/duzenle", {"back", "home"}},
        {"new work order", "/malzeme", "/malzeme/yeni", {"back", "home"}},
        {"new route step", "/malzeme/{order}", "/malzeme/{order}/rota-yeni", {"back"}},
        {"password", "/profil", "/profil/sifre-degistir", {"back", "home"}},
    };
    for (const auto &entry : forms) {
        for (const QString &way : entry.ways)
            QTest::addRow("%s, %s", entry.name, qPrintable(way)) << entry.from << entry.form << way;
    }
}

void TestUnsavedChangesE2e::leavingAForm()
{
    QFETCH(QString, from);
    QFETCH(QString, form);
    QFETCH(QString, way);
    for (QString *location : {&from, &form}) {
        location->replace(QLatin1String("{cari}"), QString::number(m_cari));
        location->replace(QLatin1String("{stock}"), QString::number(m_stock));
        location->replace(QLatin1String("{order}"), QString::number(m_order));
    }
    test::TestScope scope;
    test::run(authStateProvider().login(m_server.demoEmail(), m_server.demoPassword()));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AppRouter::router().view());
    window.resize(1280, 720);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Unchanged: leaves at once, without a question.
    QWidget *page = openForm(from, form);
    QVERIFY2(page, qPrintable(form));
    leave(page, way);
    QVERIFY(test::waitUntil([&] { return AppRouter::router().currentLocation() != form; }));
    QVERIFY(!openQuestion());

    // Changed: asks; "Düzenlemeye Dön" keeps the form with what was typed.
    page = openForm(from, form);
    QVERIFY2(page, qPrintable(form));
    QLineEdit *field = firstField(page);
    field->setText(field->text() + QStringLiteral(" değişti"));
    const QString typed = field->text();
    leave(page, way);
    QVERIFY(test::waitUntil([] { return openQuestion() != nullptr; }));
    QDialog *question = openQuestion();
    QCOMPARE(question->windowTitle(), QStringLiteral("Kaydedilmemiş değişiklikler"));
    auto *stay = question->findChild<QPushButton *>(QStringLiteral("confirmCancel"));
    QCOMPARE(stay->text(), QStringLiteral("Düzenlemeye Dön"));
    QVERIFY(stay->isDefault());
    QPointer<QDialog> answered(question);
    stay->click();
    QVERIFY(test::waitUntil([&] { return !answered; })); // the answer has been taken in
    QCOMPARE(AppRouter::router().currentPage(), page);
    QCOMPARE(field->text(), typed);

    // Asked again, "Çık" leaves and drops the changes.
    leave(page, way);
    QVERIFY(test::waitUntil([] { return openQuestion() != nullptr; }));
    QCOMPARE(openQuestion()->findChild<QPushButton *>(QStringLiteral("confirmAccept"))->text(), QStringLiteral("Çık"));
    openQuestion()->findChild<QPushButton *>(QStringLiteral("confirmAccept"))->click();
    QVERIFY(test::waitUntil([&] { return AppRouter::router().currentLocation() != form; }));
}

LIDORA_TEST_MAIN(TestUnsavedChangesE2e)
#include "tst_unsaved_changes_e2e.moc"
