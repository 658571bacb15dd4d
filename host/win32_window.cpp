#include "win32_window.h"

#include "platform/host_platform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace lidora::host {

// The top-level widget: hands its events to the owning Win32Window.
class Win32Window::Frame : public QWidget
{
public:
    explicit Frame(Win32Window *owner)
        : m_owner(owner)
    {
        setObjectName(QStringLiteral("LidoraMainWindow"));
    }

    void detach() { m_owner = nullptr; }
    bool baseEvent(QEvent *event) { return QWidget::event(event); }

protected:
    bool event(QEvent *event) override
    {
        return m_owner ? m_owner->handleMessage(event) : QWidget::event(event);
    }

    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override
    {
        if (m_owner && m_owner->handleNativeMessage(eventType, message, result))
            return true;
        return QWidget::nativeEvent(eventType, message, result);
    }

private:
    Win32Window *m_owner;
};

Win32Window::Win32Window()
    : m_readThemePreference(&platform::readAppsUseLightTheme)
{
}

Win32Window::~Win32Window()
{
    // A derived class has already run its own beforeDestroy() in its destructor.
    if (m_window) {
        m_window->detach();
        delete m_window.data();
    }
    delete m_retiredWindow.data();
}

bool Win32Window::open(const QString &title, const QPoint &origin, const QSize &size)
{
    close();

    m_window = new Frame(this);
    m_window->setWindowTitle(title);
    m_window->move(origin);
    m_window->resize(size);
    // Create the native window now, still hidden, so the title bar can be themed before it shows.
    m_window->winId();
    if (!m_window->windowHandle()) {
        m_window->detach();
        delete m_window.data();
        return false;
    }
    applyTitleBarTheme();
    return afterCreate();
}

bool Win32Window::reveal()
{
    if (!m_window)
        return false;
    const bool wasVisible = m_window->isVisible();
    m_window->showNormal();
    return wasVisible;
}

void Win32Window::close()
{
    beforeDestroy();
    if (!m_window)
        return;
    Frame *window = m_window;
    m_window = nullptr;
    window->detach();
    window->hide();
    // close() may run inside one of the window's own events: delete it once that has returned.
    window->deleteLater();
    m_retiredWindow = window;
}

void Win32Window::embedContent(QWidget *content)
{
    if (!m_window || !content)
        return;
    m_content = content;
    content->setParent(m_window);
    content->setGeometry(clientArea());
    content->show();
    content->setFocus();
}

QWidget *Win32Window::window() const
{
    return m_window.data();
}

QRect Win32Window::clientArea() const
{
    return m_window ? m_window->rect() : QRect();
}

void Win32Window::applyTitleBarTheme()
{
    const std::optional<std::uint32_t> preference =
        m_readThemePreference ? m_readThemePreference() : std::nullopt;
    m_titleBarTheme = titleBarThemeFor(preference);
    if (m_titleBarTheme == TitleBarTheme::Unchanged || !m_window)
        return;
    platform::setTitleBarDark(std::uintptr_t(m_window->winId()), m_titleBarTheme == TitleBarTheme::Dark);
}

bool Win32Window::handleMessage(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Close: {
        // The user closes the window: it is destroyed, and with quitOnClose the program ends.
        event->accept();
        const bool quit = m_quitOnClose;
        close();
        if (quit)
            QCoreApplication::exit(0);
        return true;
    }
    case QEvent::Resize: {
        const bool handled = defaultHandling(event);
        if (m_content)
            m_content->setGeometry(clientArea());
        return handled;
    }
    case QEvent::WindowActivate: {
        // The keyboard goes to the content; a widget inside it that already has the focus (the
        // field the user was typing in) keeps it.
        const bool handled = defaultHandling(event);
        QWidget *focused = QApplication::focusWidget();
        if (m_content && focused != m_content && !m_content->isAncestorOf(focused))
            m_content->setFocus();
        return handled;
    }
    case QEvent::ThemeChange: {
        // Qt's notice that the desktop's look changed (on Windows the DWM message below as well).
        const bool handled = defaultHandling(event);
        applyTitleBarTheme();
        return handled;
    }
    default:
        return defaultHandling(event);
    }
}

bool Win32Window::handleNativeMessage(const QByteArray &, void *message, qintptr *)
{
#ifdef Q_OS_WIN
    if (platform::isColorSchemeChangeMessage(message))
        applyTitleBarTheme();
#else
    Q_UNUSED(message)
#endif
    return false;
}

bool Win32Window::afterCreate()
{
    return true;
}

void Win32Window::beforeDestroy()
{
}

bool Win32Window::defaultHandling(QEvent *event)
{
    return m_window ? m_window->baseEvent(event) : false;
}

} // namespace lidora::host
