// Moving between screens inside the running root: back arrows, Escape, and screens opened at the
// bottom of the stack.

#include "app/lidora_app.h"
#include "app/router/app_router.h"
#include "core/router/router.h"
#include "core/widgets/top_bar.h"
#include "fake_http_server.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace lidora;

// Each case builds the whole program root in a fresh window over a fake server, then drives it by
// mouse, keyboard or window close and checks the router's stack of locations.
class TestNavigation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void screenAtBottomOfStackGoesHome_data();
    void screenAtBottomOfStackGoesHome();
    void pushedScreenReturnsToTheOneBelow();
    void closingTheWindowAsksAboutChanges_data();
    void closingTheWindowAsksAboutChanges();

private:
    void open(const QString &location);
    TopBar *topBar() const { return AppRouter::router().currentPage()->findChild<TopBar *>(); }

    // Created in this order by init and released in the reverse order by cleanup, so the window
    // goes before the scope, config and server it was built over.
    std::unique_ptr<test::FakeHttpServer> m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
    std::unique_ptr<test::TestScope> m_scope;
    std::unique_ptr<QWidget> m_window;
};

void TestNavigation::init()
{
    m_server = std::make_unique<test::FakeHttpServer>();
    QVERIFY(m_server->listen());
    // Every request gets a 200 with an empty JSON array, so screens that load lists find nothing
    // and no request is left unanswered.
    m_server->setHandler([](const test::RecordedRequest &) { return test::ScriptedResponse::json(200, "[]"); });
    m_config = std::make_unique<test::ScopedConfig>(m_server->baseUrl());
    m_scope = std::make_unique<test::TestScope>();
    // The session is set before any window opens, so each screen here opens as a signed-in user
    // would see it.
    test::setTestSession();
}

void TestNavigation::cleanup()
{
    m_window.reset();
    m_scope.reset();
    m_config.reset();
    m_server.reset();
}

void TestNavigation::open(const QString &location)
{
    // Replacing m_window destroys any window an earlier call left, and keeping it in the member
    // lets cleanup destroy this one.
    m_window = std::make_unique<QWidget>();
    m_window->resize(1280, 720);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LidoraApp(m_window.get(), location));
    m_window->show();
    // QVERIFY inside this helper only returns from open, so a failure here does not stop the
    // calling test by itself.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestNavigation::screenAtBottomOfStackGoesHome_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("useKeyboard");
    QTest::newRow("placeholder, arrow") << "/raporlar" << false;
    QTest::newRow("placeholder, Escape") << "/ayarlar" << true;
    // A location missing from the route table still opens as the only screen on the stack, and
    // back from it still lands on home.
    QTest::newRow("unknown location, arrow") << "/yok/boyle" << false;
}

void TestNavigation::screenAtBottomOfStackGoesHome()
{
    QFETCH(QString, location);
    QFETCH(bool, useKeyboard);
    open(location);
    Router &router = AppRouter::router();
    // The start location is the only entry, so there is nothing below it to pop to.
    QCOMPARE(router.stackLocations(), QStringList{location});
    QVERIFY(topBar());
    // The back arrow is shown even with nothing below the current screen.
    QVERIFY(topBar()->backButton()->isVisible());
    if (useKeyboard)
        QTest::keyClick(router.currentPage(), Qt::Key_Escape);
    else
        QTest::mouseClick(topBar()->backButton(), Qt::LeftButton);
    // Either way of going back replaces the stack with home alone, so the stack is not left empty.
    QCOMPARE(router.stackLocations(), QStringList{"/"});
}

void TestNavigation::pushedScreenReturnsToTheOneBelow()
{
    open(QStringLiteral("/raporlar"));
    Router &router = AppRouter::router();
    // go replaces the stack with home, and the push then gives a stack of two entries.
    router.go(QStringLiteral("/"));
    router.push(QStringLiteral("/raporlar"));
    QCOMPARE(router.stackLocations(), (QStringList{"/", "/raporlar"}));
    // The arrow pops one level, leaving only the screen below.
    QTest::mouseClick(topBar()->backButton(), Qt::LeftButton);
    QCOMPARE(router.stackLocations(), QStringList{"/"});
}

void TestNavigation::closingTheWindowAsksAboutChanges_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("leave"); // the answer when asked
    // With nothing typed the window closes at once; the two changed rows answer the question one
    // way each.
    QTest::newRow("unchanged form") << false << false;
    QTest::newRow("changed, Düzenlemeye Dön") << true << false;
    QTest::newRow("changed, Çık") << true << true;
}

// Closing the program's window with a changed form on screen asks first; going back to editing keeps
// the window open with what was typed.
void TestNavigation::closingTheWindowAsksAboutChanges()
{
    QFETCH(bool, changed);
    QFETCH(bool, leave);
    open(QStringLiteral("/profil/sifre-degistir"));
    auto *field = AppRouter::router().currentPage()->findChild<QLineEdit *>();
    QVERIFY(field);
    if (changed)
        field->setText(QStringLiteral("eski-parola"));
    // With changes, close() returns while the window is still visible, because the question is
    // opened instead.
    m_window->close();
    if (!changed) {
        QVERIFY(!m_window->isVisible());
        return;
    }
    QVERIFY(m_window->isVisible());
    QDialog *question = nullptr;
    // The dialog is looked up by object name under the window and polled, since it may not be
    // visible yet when close() returns.
    QVERIFY(test::waitUntil([&] {
        question = m_window->findChild<QDialog *>(QStringLiteral("confirmDialog"));
        return question && question->isVisible();
    }));
    QCOMPARE(question->windowTitle(), QStringLiteral("Kaydedilmemiş değişiklikler"));
    // confirmAccept leaves and confirmCancel stays.
    question->findChild<QPushButton *>(leave ? QStringLiteral("confirmAccept") : QStringLiteral("confirmCancel"))->click();
    if (leave) {
        // The window is polled because it closes only after the answer is taken in.
        QVERIFY(test::waitUntil([&] { return !m_window->isVisible(); }));
    } else {
        // The short wait lets anything queued by the answer run before the window and the typed
        // text are checked.
        QTest::qWait(30);
        QVERIFY(m_window->isVisible());
        QCOMPARE(field->text(), QStringLiteral("eski-parola"));
    }
}

LIDORA_TEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
