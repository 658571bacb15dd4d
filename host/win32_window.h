#pragma once

#include "platform/title_bar_theme.h"

#include <QByteArray>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QEvent;
class QWidget;

namespace lidora::host {

// The program's top-level window, built on a Qt top-level widget.
//
// Qt registers the window class, runs the window procedure and scales between logical and device
// pixels on every monitor (per-monitor DPI awareness v2); this class adds what the program wants
// from its window: hidden creation, content that fills the client area and holds the focus, a
// title bar that follows the desktop's light or dark preference, and ending the program when the
// window is closed.
class Win32Window
{
public:
    using ThemePreferenceReader = std::function<std::optional<std::uint32_t>()>;

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Creates the window hidden with `title`, its frame at `origin` and a client area of `size`
    // (logical pixels), applies the title bar theme and returns afterCreate(). A window this
    // object made before is closed first.
    bool open(const QString &title, const QPoint &origin, const QSize &size);

    // Shows the window in its normal state; returns whether it was visible before.
    bool reveal();

    // beforeDestroy(), then destroys the window if it still exists.
    void close();

    // Makes `content` a child of the window that fills the client area and has the focus.
    void embedContent(QWidget *content);

    // The client rectangle (logical pixels, origin at the top left of the client area).
    QRect clientArea() const;

    // When set, closing the window ends the event loop with exit code 0.
    void setQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }

    // The top-level widget (nullptr until open() and after close()), and the embedded content.
    QWidget *window() const;
    QWidget *content() const { return m_content; }

    // Reads the title bar preference; by default the platform layer (the Windows registry, the
    // desktop's colour scheme elsewhere). Tests put a stand-in here.
    void setThemePreferenceReader(ThemePreferenceReader reader) { m_readThemePreference = std::move(reader); }

    // The decision that applyTitleBarTheme() took last.
    TitleBarTheme titleBarTheme() const { return m_titleBarTheme; }

    // Reads the preference and sets the title bar to dark or light; no preference changes nothing.
    void applyTitleBarTheme();

protected:
    // Every event of the top-level widget comes here first; returns whether it was handled.
    virtual bool handleMessage(QEvent *event);
    // Native messages (a MSG* on Windows) before Qt handles them; true stops Qt's handling.
    virtual bool handleNativeMessage(const QByteArray &eventType, void *message, qintptr *result);
    // Called by open() once the window exists; the base version returns true.
    virtual bool afterCreate();
    // Called by close() before the window is destroyed; the base version does nothing.
    virtual void beforeDestroy();

    // Qt's own handling of `event` for the top-level widget.
    bool defaultHandling(QEvent *event);

private:
    class Frame;

    QPointer<Frame> m_window;
    QPointer<QWidget> m_content;
    // A window that close() has handed to deleteLater() from inside one of its own events.
    QPointer<Frame> m_retiredWindow;
    bool m_quitOnClose = false;
    ThemePreferenceReader m_readThemePreference;
    TitleBarTheme m_titleBarTheme = TitleBarTheme::Unchanged;
};

} // namespace lidora::host
