/*
 * Builds and tears down what a screen test needs in a fixed order, and offers lookups over the
 * requests the scripted server recorded.
 */
#include "screen_fixture.h"

#include "app/router/app_router.h"
#include "core/router/router.h"
#include "core/widgets/message_bar.h"

#include <QDialog>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lidora::test {

ScreenFixture::ScreenFixture()
    : server(std::make_unique<FakeHttpServer>())
{
    // The server must listen before ScopedConfig reads baseUrl, because the port is only known
    // afterwards. A failed listen is kept for ready().
    m_ready = server->listen();
    config = std::make_unique<ScopedConfig>(server->baseUrl());
    scope = std::make_unique<TestScope>();
    setTestSession();
}

ScreenFixture::~ScreenFixture()
{
    if (window)
        MessageBar::hide(window.get());
    window.reset();
    scope.reset();
    config.reset();
    server.reset();
}

void ScreenFixture::open(const QString &location, QSize size)
{
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AppRouter::router().view());
    window->resize(size);
    window->show();
    AppRouter::router().go(location);
}

QDialog *ScreenFixture::waitForConfirm() const
{
    QDialog *dialog = nullptr;
    // The lambda writes dialog on each try, so after waitUntil returns it holds the last lookup by
    // the object name "confirmDialog".
    waitUntil([&] {
        dialog = window->findChild<QDialog *>(QStringLiteral("confirmDialog"));
        return dialog && dialog->isVisible();
    });
    return dialog;
}

int ScreenFixture::requestsTo(const QByteArray &method, const QString &path) const
{
    int count = 0;
    for (const RecordedRequest &request : server->requests())
        count += request.method == method && request.path == path ? 1 : 0;
    return count;
}

QByteArray ScreenFixture::bodyOf(const QByteArray &method, const QString &path) const
{
    for (const RecordedRequest &request : server->requests()) {
        if (request.method == method && request.path == path)
            return request.body;
    }
    return {};
}

} // namespace lidora::test
