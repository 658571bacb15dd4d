// The program's window: the title bar follows the desktop's light/dark preference (the decision
// from the registry-shaped value, the reading of desktop colour-scheme texts, and the window that
// applies it at creation and on every change, through a stand-in preference reader); the window is
// created hidden with its content filling the client area and holding the keyboard; closing it
// destroys it and, when asked, ends the run with exit code 0.

#include "platform/host_platform.h"
#include "platform/title_bar_theme.h"
#include "test_main.h"
#include "win32_window.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <optional>

using lidora::host::TitleBarTheme;
using lidora::host::Win32Window;

// Registered so QTest can keep these types in data columns and compare them with QCOMPARE.
Q_DECLARE_METATYPE(std::optional<std::uint32_t>)
Q_DECLARE_METATYPE(TitleBarTheme)

class TestHostWindow : public QObject
{
    Q_OBJECT

private slots:
    // A value of 0 means dark, any other present value means light, and a missing value must leave
    // the title bar alone.
    void decidesFromRegistryValue_data()
    {
        QTest::addColumn<std::optional<std::uint32_t>>("value");
        QTest::addColumn<TitleBarTheme>("expected");
        QTest::newRow("0: apps use the dark theme") << std::optional<std::uint32_t>(0u) << TitleBarTheme::Dark;
        QTest::newRow("1: apps use the light theme") << std::optional<std::uint32_t>(1u) << TitleBarTheme::Light;
        QTest::newRow("other values count as light") << std::optional<std::uint32_t>(2u) << TitleBarTheme::Light;
        QTest::newRow("missing value changes nothing") << std::optional<std::uint32_t>() << TitleBarTheme::Unchanged;
    }

    void decidesFromRegistryValue()
    {
        QFETCH(std::optional<std::uint32_t>, value);
        QFETCH(TitleBarTheme, expected);
        QCOMPARE(lidora::host::titleBarThemeFor(value), expected);
    }

    // Both the quoted, newline-ended form that gsettings prints and bare words with surrounding
    // spaces are accepted. Dark maps to 0 and light to 1, matching the registry-shaped value.
    // Anything else gives no value, including "default", an empty text and an unknown word.
    void readsDesktopColorScheme_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<std::optional<std::uint32_t>>("expected");
        QTest::newRow("gsettings dark") << QByteArray("'prefer-dark'\n") << std::optional<std::uint32_t>(0u);
        QTest::newRow("gsettings light") << QByteArray("'prefer-light'\n") << std::optional<std::uint32_t>(1u);
        QTest::newRow("gsettings default") << QByteArray("'default'\n") << std::optional<std::uint32_t>();
        QTest::newRow("plain dark") << QByteArray("dark") << std::optional<std::uint32_t>(0u);
        QTest::newRow("plain light") << QByteArray(" light ") << std::optional<std::uint32_t>(1u);
        QTest::newRow("empty") << QByteArray("") << std::optional<std::uint32_t>();
        QTest::newRow("unknown word") << QByteArray("'high-contrast'") << std::optional<std::uint32_t>();
    }

    void readsDesktopColorScheme()
    {
        QFETCH(QByteArray, text);
        QFETCH(std::optional<std::uint32_t>, expected);
        // The bytes are passed as a string_view with an explicit size, so nothing relies on a
        // terminating zero.
        QCOMPARE(lidora::host::lightThemeValueFromColorScheme(std::string_view(text.constData(), std::size_t(text.size()))),
                 expected);
    }

    // The stand-in layer's own reading: the LIDORA_COLOR_SCHEME override, and nothing when there
    // is neither an override nor a desktop (the offscreen platform).
    void platformLayerReadsOverride_data()
    {
        QTest::addColumn<QByteArray>("environment");
        QTest::addColumn<std::optional<std::uint32_t>>("expected");
        QTest::newRow("dark") << QByteArray("dark") << std::optional<std::uint32_t>(0u);
        QTest::newRow("light") << QByteArray("light") << std::optional<std::uint32_t>(1u);
        QTest::newRow("unset, no desktop") << QByteArray() << std::optional<std::uint32_t>();
    }

    void platformLayerReadsOverride()
    {
        QFETCH(QByteArray, environment);
        QFETCH(std::optional<std::uint32_t>, expected);
        // An empty row removes the variable rather than setting it to an empty value, so the path
        // with neither an override nor a desktop is exercised.
        if (environment.isEmpty())
            qunsetenv("LIDORA_COLOR_SCHEME");
        else
            qputenv("LIDORA_COLOR_SCHEME", environment);
        QCOMPARE(lidora::host::platform::readAppsUseLightTheme(), expected);
        // The override is removed afterwards, so later rows and tests do not inherit it.
        qunsetenv("LIDORA_COLOR_SCHEME");
    }

    void windowAppliesPreferenceAtCreation_data()
    {
        // Reuses the registry-value rows, so the window is checked against the same four cases as
        // titleBarThemeFor.
        decidesFromRegistryValue_data();
    }

    void windowAppliesPreferenceAtCreation()
    {
        QFETCH(std::optional<std::uint32_t>, value);
        QFETCH(TitleBarTheme, expected);

        Win32Window window;
        int reads = 0;
        // The reader counts its calls, and opening must call it exactly once to set the first
        // theme.
        window.setThemePreferenceReader([&] {
            ++reads;
            return value;
        });
        // The given position and size are those of the client area, as the size check below shows.
        QVERIFY(window.open(QStringLiteral("Lidora - Orvessa"), QPoint(10, 10), QSize(1280, 720)));
        QCOMPARE(reads, 1);
        QCOMPARE(window.titleBarTheme(), expected);
        // Created hidden, at the asked place and size.
        QVERIFY(window.window());
        QVERIFY(!window.window()->isVisible());
        QCOMPARE(window.window()->windowTitle(), QStringLiteral("Lidora - Orvessa"));
        // The client area, not the outer frame, must have the requested size.
        QCOMPARE(window.clientArea().size(), QSize(1280, 720));
    }

    void windowFollowsColorSchemeChanges()
    {
        Win32Window window;
        // The captured optional changes between sends, so each ThemeChange makes the window read
        // the preference again. Resetting it shows that a missing value sets Unchanged rather than
        // keeping the last theme.
        std::optional<std::uint32_t> preference = 1u;
        window.setThemePreferenceReader([&] { return preference; });
        QVERIFY(window.open(QStringLiteral("Lidora - Orvessa"), QPoint(10, 10), QSize(640, 480)));
        QCOMPARE(window.titleBarTheme(), TitleBarTheme::Light);

        preference = 0u;
        // Sending the event straight to the window stands for a desktop theme change, without
        // depending on a real desktop.
        QEvent change(QEvent::ThemeChange);
        QApplication::sendEvent(window.window(), &change);
        QCOMPARE(window.titleBarTheme(), TitleBarTheme::Dark);

        preference.reset();
        QApplication::sendEvent(window.window(), &change);
        QCOMPARE(window.titleBarTheme(), TitleBarTheme::Unchanged);
    }

    void contentFillsClientAreaAndFollowsResize()
    {
        Win32Window window;
        // A reader that returns nothing keeps these tests independent of the desktop and of the
        // override variable.
        window.setThemePreferenceReader([] { return std::optional<std::uint32_t>(); });
        QVERIFY(window.open(QStringLiteral("Lidora - Orvessa"), QPoint(10, 10), QSize(800, 600)));
        auto *content = new QWidget;
        window.embedContent(content);
        QCOMPARE(content->parentWidget(), window.window());
        QCOMPARE(content->geometry(), window.clientArea());

        // reveal returns whether the window was already visible: false on the first call and true
        // after that.
        QVERIFY(!window.reveal()); // was hidden
        QVERIFY(QTest::qWaitForWindowExposed(window.window()));
        window.window()->resize(1000, 700);
        // QTRY_COMPARE is needed because the content follows the resize through events that are
        // handled after resize returns.
        QTRY_COMPARE(content->geometry(), QRect(0, 0, 1000, 700));
        QVERIFY(window.reveal()); // already visible
    }

    void activationFocusesContentButKeepsFocusInside()
    {
        Win32Window window;
        window.setThemePreferenceReader([] { return std::optional<std::uint32_t>(); });
        QVERIFY(window.open(QStringLiteral("Lidora - Orvessa"), QPoint(10, 10), QSize(400, 300)));
        auto *content = new QWidget;
        content->setFocusPolicy(Qt::StrongFocus);
        auto *field = new QLineEdit(content);
        // A line edit parented directly to the frame gives a focus target outside the content.
        auto *outside = new QLineEdit(window.window()); // stands for anything that is not the content
        window.embedContent(content);
        window.reveal();
        QVERIFY(QTest::qWaitForWindowActive(window.window()));

        outside->setFocus();
        QEvent activate(QEvent::WindowActivate);
        // On activation, focus outside the content moves to the content itself. Focus already on a
        // widget inside the content, such as the field, stays where it is.
        QApplication::sendEvent(window.window(), &activate);
        QCOMPARE(QApplication::focusWidget(), content);

        field->setFocus();
        QApplication::sendEvent(window.window(), &activate);
        QCOMPARE(QApplication::focusWidget(), field);
    }

    void closingDestroysWindowAndContent()
    {
        Win32Window window;
        window.setThemePreferenceReader([] { return std::optional<std::uint32_t>(); });
        QVERIFY(window.open(QStringLiteral("Lidora - Orvessa"), QPoint(10, 10), QSize(320, 240)));
        QPointer<QWidget> content = new QWidget;
        window.embedContent(content);
        window.reveal();
        QPointer<QWidget> frame = window.window();
        // close returns true and clears window() at once, while the frame itself is deleted later.
        // The content is the frame's child and goes with it, so both QPointers turn null without
        // an explicit delete.
        QVERIFY(frame->close());
        QVERIFY(!window.window());
        QTRY_VERIFY(frame.isNull());
        QVERIFY(content.isNull());
    }

    void closingEndsTheRunWithZeroWhenAsked()
    {
        Win32Window window;
        window.setThemePreferenceReader([] { return std::optional<std::uint32_t>(); });
        QVERIFY(window.open(QStringLiteral("Lidora - Orvessa"), QPoint(10, 10), QSize(320, 240)));
        window.setQuitOnClose(true);
        window.reveal();
        // The close is queued so it runs only after exec has started. The second timer ends the
        // loop with 3 if closing did not end it, which turns a hang into a failed comparison.
        QTimer::singleShot(0, window.window(), &QWidget::close);
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(3); }); // only if the close did not end it
        QCOMPARE(QCoreApplication::exec(), 0);
        // Once the run has ended, the window no longer holds a frame.
        QVERIFY(!window.window());
    }
};

LIDORA_TEST_MAIN(TestHostWindow)
#include "test_host_window.moc"
