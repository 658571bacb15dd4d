// The host's platform layer on Linux and other non-Windows systems.
//
// There is no console to attach and no COM. The title bar follows the desktop's colour-scheme
// preference: LIDORA_COLOR_SCHEME ("dark" or "light") when set, otherwise GNOME's
// org.gnome.desktop.interface color-scheme (read with gsettings in the background, under a short time
// limit) when running on a desktop. On X11 the choice is handed to the window manager through the
// _GTK_THEME_VARIANT window property, which the common window managers use for their frames.

#include "host_platform.h"

#include "entry_arguments.h"
#include "title_bar_theme.h"

#include <QByteArray>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

#if QT_CONFIG(xcb) && defined(LIDORA_HAVE_XCB)
#include <xcb/xcb.h>
#endif

#include <cstdio>

namespace lidora::host::platform {

namespace {

// The longest gsettings may take; a desktop that answers later keeps its default look.
constexpr int kPreferenceTimeoutMs = 1500;

bool runningOnDesktop()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

// GNOME's colour-scheme setting, read once in the background: starting gsettings and waiting for it
// took longer than everything else the window needs before its first frame. Until the answer is in,
// there is no preference (the window keeps the desktop's default look); when it arrives, every
// top-level window gets the same notice Qt sends when the desktop's look changes, and reads it again.
class DesktopColorScheme
{
public:
    static DesktopColorScheme &instance()
    {
        static DesktopColorScheme scheme;
        return scheme;
    }

    std::optional<std::uint32_t> value()
    {
        if (!m_started)
            start();
        return m_value;
    }

private:
    void start()
    {
        m_started = true;
        const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
        if (gsettings.isEmpty() || !qApp)
            return;
        // Owned by the application, so it goes with it even when it is still running at exit.
        auto *process = new QProcess(qApp);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(process, &QProcess::finished, process, [this, process](int exitCode, QProcess::ExitStatus status) {
            if (status == QProcess::NormalExit && exitCode == 0) {
                const QByteArray output = process->readAllStandardOutput();
                m_value = lightThemeValueFromColorScheme(std::string_view(output.constData(), std::size_t(output.size())));
                if (m_value)
                    notifyWindows();
            }
            process->deleteLater();
        });
        QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                process->deleteLater();
        });
        QTimer::singleShot(kPreferenceTimeoutMs, process, [process] { process->kill(); });
        process->start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                                   QStringLiteral("color-scheme")});
    }

    static void notifyWindows()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            QCoreApplication::postEvent(window, new QEvent(QEvent::ThemeChange));
    }

    bool m_started = false;
    std::optional<std::uint32_t> m_value;
};

} // namespace

bool attachConsoleUnderDebugger()
{
    return false;
}

ComApartment::ComApartment() = default;
ComApartment::~ComApartment() = default;

std::optional<std::uint32_t> readAppsUseLightTheme()
{
    const QByteArray preference = qgetenv("LIDORA_COLOR_SCHEME");
    if (!preference.isEmpty())
        return lightThemeValueFromColorScheme(std::string_view(preference.constData(), std::size_t(preference.size())));
    if (!runningOnDesktop())
        return std::nullopt;
    return DesktopColorScheme::instance().value();
}

bool setTitleBarDark(std::uintptr_t nativeWindow, bool dark)
{
#if QT_CONFIG(xcb) && defined(LIDORA_HAVE_XCB)
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || nativeWindow == 0)
        return false;
    auto internAtom = [connection](const char *name) -> xcb_atom_t {
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    };
    const xcb_atom_t variant = internAtom("_GTK_THEME_VARIANT");
    const xcb_atom_t utf8String = internAtom("UTF8_STRING");
    if (variant == XCB_ATOM_NONE || utf8String == XCB_ATOM_NONE)
        return false;
    const char *value = dark ? "dark" : "light";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(nativeWindow), variant, utf8String, 8,
                        uint32_t(qstrlen(value)), value);
    xcb_flush(connection);
    return true;
#else
    Q_UNUSED(nativeWindow)
    Q_UNUSED(dark)
    return false;
#endif
}

bool isColorSchemeChangeMessage(const void *)
{
    return false;
}

bool isFontChangeMessage(const void *)
{
    return false;
}

std::vector<std::string> entryArguments(int argc, const char *const *argv)
{
    return entryArgumentsFromBytes(argc, argv);
}

void reportFatalError(const std::string &utf8Message)
{
    std::fputs(utf8Message.c_str(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace lidora::host::platform
