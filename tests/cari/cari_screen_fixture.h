/*
 * Builds the common setup for the current-account screen tests. The constructor starts a
 * FakeHttpServer, lays a FakeCariBackend over it, points the configuration at the server's
 * address, opens a fresh TestScope and sets a session. The destructor releases them in the reverse
 * order. A test then calls open() to put the router's view into a new window at a location. It
 * reads the current page, location and message bar, and drives a confirmation dialog with
 * waitForDialog(), dialogTexts() and answer().
 */
#pragma once

// One window with the router's page stack, a fake "/api/caris" back-end, a session and a fresh
// provider scope: what every current-account screen test starts from.

#include "app/router/app_router.h"
#include "core/router/router.h"
#include "core/theme/app_theme.h"
#include "core/widgets/message_bar.h"
#include "fake_cari_backend.h"
#include "test_helpers.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

namespace lidora::test {

class CariScreenFixture
{
public:
    CariScreenFixture()
    {
        server = std::make_unique<FakeHttpServer>();
        // QVERIFY returns from the constructor when listening fails, so the backend, configuration
        // and scope stay null and no session is set.
        QVERIFY(server->listen());
        backend = std::make_unique<FakeCariBackend>(*server);
        config = std::make_unique<ScopedConfig>(server->baseUrl());
        scope = std::make_unique<TestScope>();
        setTestSession();
    }

    ~CariScreenFixture()
    {
        // The window goes first. The backend holds a reference to the server, so the server is
        // released last.
        window.reset();
        scope.reset();
        config.reset();
        backend.reset();
        server.reset();
    }

    static void applyTheme()
    {
        // Does nothing under a plain QCoreApplication, so GUI-less tests can call it too.
        if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
            AppTheme::light().apply(*app);
    }

    // Shows the window at `size` with the page stack of `location`.
    void open(const QString &location, QSize size = QSize(1280, 720))
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto *layout = new QVBoxLayout(window.get());
        // With no margins the router's view fills the whole window at the given size.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(AppRouter::router().view());
        AppRouter::router().go(location);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    template <typename Page>
    Page *page() const
    {
        // Yields nullptr when the current page is not a Page.
        return qobject_cast<Page *>(AppRouter::router().currentPage());
    }

    // Saves a picture of the window when LIDORA_SCREENSHOT_DIR is set (for looking at layouts).
    void snap(const QString &name) const
    {
        const QString dir = qEnvironmentVariable("LIDORA_SCREENSHOT_DIR");
        if (dir.isEmpty() || !window)
            return;
        // The short wait lets pending layout and paint events run before the grab.
        QTest::qWait(30);
        window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    QString location() const { return AppRouter::router().currentLocation(); }

    QString messageText() const
    {
        MessageBar *bar = MessageBar::current(window.get());
        // Gives empty text when the window has no current message bar.
        return bar ? bar->text() : QString();
    }

    // The confirmation dialog once it shows, or nullptr.
    QDialog *waitForDialog() const
    {
        QDialog *dialog = nullptr;
        waitUntil([&] {
            // The lookup is redone on every poll, since the dialog only appears after the click
            // that asks for it.
            dialog = window->findChild<QDialog *>(QStringLiteral("confirmDialog"));
            return dialog && dialog->isVisible();
        });
        return dialog;
    }

    static QStringList dialogTexts(QDialog *dialog)
    {
        QStringList texts;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            texts << label->text();
        return texts;
    }

    static void answer(QDialog *dialog, bool yes)
    {
        // Picks the button by object name, so the dialog must use these names for a test to accept
        // or cancel it.
        auto *button = dialog->findChild<QPushButton *>(yes ? QStringLiteral("confirmAccept") : QStringLiteral("confirmCancel"));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    std::unique_ptr<FakeHttpServer> server;
    std::unique_ptr<FakeCariBackend> backend;
    std::unique_ptr<ScopedConfig> config;
    std::unique_ptr<TestScope> scope;
    std::unique_ptr<QWidget> window;
};

} // namespace lidora::test
