// Lidora: the desktop program. Opens the window "Lidora - Orvessa", runs the application logic of
// data/app.so inside it and ends when the window is closed.

#include "engine_project.h"
#include "engine_window.h"
#include "platform/host_platform.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#ifdef LIDORA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include <thread>
#endif

namespace {

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        // Read as PNG, without guessing the format: guessing loads every image format plug-in (and
        // the SVG module) to ask each whether it reads the file, a cost at every start.
        QImageReader reader(QStringLiteral(":/lidora/icons/lidora_%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace lidora::host;

    // 1. A console for a debugger session started from the desktop (Windows only).
    platform::attachConsoleUnderDebugger();
    // 2. COM as a single-threaded apartment on this thread, until main() returns (Windows only).
    const platform::ComApartment com;
    // Taken before QApplication removes its own options from argv.
    std::vector<std::string> arguments = platform::entryArguments(argc, argv);

    // The system's font configuration and font cache are read on a helper thread while the application
    // object is created; Qt's font database, built for the first line of text, then finds them loaded.
    // fontconfig may be set up from any thread; the first to finish is the one every caller uses.
#ifdef LIDORA_HAVE_FONTCONFIG
    std::jthread fontWarmUp([] { FcInit(); });
#endif

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lidora"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QApplication::setOrganizationName(QStringLiteral("Orvessa"));
    QApplication::setDesktopFileName(QStringLiteral("lidora"));
    // Only the program's own window decides when the run ends (see setQuitOnClose below).
    QApplication::setQuitOnLastWindowClosed(false);

    // 3. and 4. The project of the folder "data" beside the program, with the entry arguments.
    EngineProject project = EngineProject::fromDataFolder(QStringLiteral("data"));
    project.setEntryArguments(std::move(arguments));

    // 5. The window, hidden until the logic's first frame has been drawn.
    EngineWindow window(std::move(project));
    // Test aid, not for users: LIDORA_QUIT_AFTER_FIRST_FRAME=1 closes the window (and so ends the
    // program with exit code 0) as soon as the first frame is on screen.
    window.setCloseAfterFirstFrame(qEnvironmentVariableIntValue("LIDORA_QUIT_AFTER_FIRST_FRAME") == 1);
    // The icon's seven sizes are decoded and handed to the window system after the window is on
    // screen: before, they held up the first frame by about 9 ms.
    window.setAfterShown([] { QApplication::setWindowIcon(programIcon()); });
    if (!window.open(QString::fromUtf8("Lidora - Orvessa"), QPoint(10, 10), QSize(1280, 720))) {
        const QString reason = window.errorString().isEmpty() ? QStringLiteral("the window could not be created")
                                                              : window.errorString();
        platform::reportFatalError(QStringLiteral("Lidora: cannot start: %1").arg(reason).toStdString());
        return 1;
    }
    // 6. Closing the window ends the program.
    window.setQuitOnClose(true);

    // 7. The event loop, until the window is closed. 8. COM is released when `com` goes.
    return app.exec();
}
