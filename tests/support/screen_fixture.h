#pragma once

// What a screen test starts from: a scripted back-end, the program's address pointing at it, a session,
// a fresh provider scope and a window around the router's page stack. Released in the reverse order:
// the window (and its message bar), the scope, the address, the server.

#include "fake_http_server.h"
#include "test_helpers.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

class QDialog;

namespace lidora::test {

class ScreenFixture
{
public:
    ScreenFixture();
    ~ScreenFixture();
    ScreenFixture(const ScreenFixture &) = delete;
    ScreenFixture &operator=(const ScreenFixture &) = delete;

    // True when the scripted server listens; a test fails at once otherwise.
    bool ready() const { return m_ready; }

    // Replaces the window by a new one of `size` around the router's page stack, shows it and opens
    // `location`.
    void open(const QString &location, QSize size = QSize(1280, 720));

    // The confirmation dialog once it shows, or nullptr.
    QDialog *waitForConfirm() const;

    // How many requests of `method` went to `path`, and the body of the first one.
    int requestsTo(const QByteArray &method, const QString &path) const;
    QByteArray bodyOf(const QByteArray &method, const QString &path) const;

    std::unique_ptr<FakeHttpServer> server;
    std::unique_ptr<ScopedConfig> config;
    std::unique_ptr<TestScope> scope;
    std::unique_ptr<QWidget> window;

private:
    bool m_ready = false;
};

} // namespace lidora::test
