// A password change driven through the screen against a running lidora-server: afterwards the old
// password is refused, the new one is accepted, this session still works and the user's other session
// has ended.

#include "account_screen_fixture.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/text_field.h"
#include "features/auth/data/services/auth_service.h"
#include "features/auth/data/services/session_store.h"
#include "features/auth/presentation/pages/change_password_page.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "server_process.h"
#include "test_main.h"

using namespace lidora;

class TestChangePasswordEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void changeThroughTheScreen();
    void wrongCurrentPasswordShowsServerMessage();

private:
    void typeInto(QWidget *page, const char *field, const QString &text);

    test::ServerProcess m_server;
};

void TestChangePasswordEndToEnd::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

void TestChangePasswordEndToEnd::typeInto(QWidget *page, const char *field, const QString &text)
{
    auto *f = page->findChild<TextField *>(QLatin1String(field));
    QVERIFY(f);
    f->edit()->clear();
    test::typeText(f->edit(), text);
}

void TestChangePasswordEndToEnd::changeThroughTheScreen()
{
    test::ScopedConfig config(m_server.baseUrl());
    test::TestScope scope;
    AuthService service;
    // Another session of the same user, as on a second computer.
    test::run(service.login(m_server.demoEmail(), m_server.demoPassword()));
    const QString otherToken = SessionStore::instance().token();
    // This program's session.
    test::run(authStateProvider().login(m_server.demoEmail(), m_server.demoPassword()));
    const QString thisToken = SessionStore::instance().token();
    QVERIFY(thisToken != otherToken);

    std::unique_ptr<QWidget> window;
    QWidget *page = test::openAt(window, QStringLiteral("/profil/sifre-degistir"));
    QVERIFY(qobject_cast<ChangePasswordPage *>(page));
    const QString newPassword = QStringLiteral("Yeni Şifre ") + m_server.demoPassword();
    typeInto(page, "currentPasswordField", m_server.demoPassword());
    typeInto(page, "newPasswordField", newPassword);
    typeInto(page, "repeatPasswordField", newPassword);
    QTest::keyClick(page->findChild<TextField *>(QStringLiteral("repeatPasswordField"))->edit(), Qt::Key_Return);
    QVERIFY(test::waitUntil([] { return AppRouter::router().currentLocation() == QLatin1String("/profil"); }, 20000));
    QCOMPARE(MessageBar::current(window.get())->text(), QStringLiteral("Şifreniz başarıyla değiştirildi."));

    // This session is kept and still opens the profile.
    QCOMPARE(SessionStore::instance().token(), thisToken);
    test::run(service.fetchProfile());
    // The other session has ended.
    test::setTestSession(otherToken);
    QVERIFY(test::runForError(service.fetchProfile()));
    SessionStore::instance().clear();
    // The old password is refused, the new one accepted.
    QVERIFY(test::runForError(service.login(m_server.demoEmail(), m_server.demoPassword())));
    QVERIFY(!service.hasActiveSession());
    test::run(service.login(m_server.demoEmail(), newPassword));
    QVERIFY(service.hasActiveSession());

    // Put the demo password back for the next case.
    test::run(service.changePassword(newPassword, m_server.demoPassword(), m_server.demoPassword()));
    window.reset();
}

void TestChangePasswordEndToEnd::wrongCurrentPasswordShowsServerMessage()
{
    test::ScopedConfig config(m_server.baseUrl());
    test::TestScope scope;
    test::run(authStateProvider().login(m_server.demoEmail(), m_server.demoPassword()));
    std::unique_ptr<QWidget> window;
    QWidget *page = test::openAt(window, QStringLiteral("/profil/sifre-degistir"));
    auto *changePage = qobject_cast<ChangePasswordPage *>(page);
    QVERIFY(changePage);
    typeInto(page, "currentPasswordField", m_server.demoPassword() + QStringLiteral("x"));
    typeInto(page, "newPasswordField", QStringLiteral("BaskaSifre123"));
    typeInto(page, "repeatPasswordField", QStringLiteral("BaskaSifre123"));
    QTest::mouseClick(page->findChild<BusyButton *>(QStringLiteral("changePasswordButton")), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return !changePage->isBusy(); }, 20000));
    QVERIFY(MessageBar::current(window.get()));
    QCOMPARE(MessageBar::current(window.get())->text(), QStringLiteral("Mevcut şifre hatalı."));
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/profil/sifre-degistir"));
    // Nothing changed on the server: the demo password still works.
    AuthService other;
    test::run(other.login(m_server.demoEmail(), m_server.demoPassword()));
    window.reset();
}

LIDORA_TEST_MAIN(TestChangePasswordEndToEnd)
#include "tst_change_password_e2e.moc"
