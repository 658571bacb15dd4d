// The host's platform layer on Linux and other non-Windows systems.
//
// There is no console to attach and no COM. The title bar follows the desktop's colour-scheme
// preference: LIDORA_COLOR_SCHEME ("dark" or "light") when set, otherwise GNOME's
// org.gnome.desktop.interface color-scheme (read with gsettings under a short time limit) when
// running on a desktop. On X11 the choice is handed to the window manager through the
// _GTK_THEME_VARIANT window property, which the common window managers use for their frames.

#include "host_platform.h"

#include "entry_arguments.h"
#include "title_bar_theme.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QtGlobal>

#if QT_CONFIG(xcb) && defined(LIDORA_HAVE_XCB)
#include <xcb/xcb.h>
#endif

#include <cstdio>

namespace lidora::host::platform {

namespace {

// The longest we wait for gsettings at start; a desktop that answers later keeps its default look.
constexpr int kPreferenceTimeoutMs = 1500;

bool runningOnDesktop()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

std::optional<std::uint32_t> readGnomeColorScheme()
{
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return std::nullopt;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                              QStringLiteral("color-scheme")});
    if (!process.waitForFinished(kPreferenceTimeoutMs)) {
        process.kill();
        process.waitForFinished(kPreferenceTimeoutMs);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    const QByteArray output = process.readAllStandardOutput();
    return lightThemeValueFromColorScheme(std::string_view(output.constData(), std::size_t(output.size())));
}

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
    return readGnomeColorScheme();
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
