/*
 * Hosts the engine's view controller inside a Win32Window. afterCreate builds the controller at
 * the client area's size, registers the dialog plug-ins, embeds the view and asks for a first
 * frame. That frame reveals the window and asks for a second one, drawn on screen, after which the
 * deferred work and the optional test close are queued on the event loop. beforeDestroy drops the
 * controller before the base class tears down, and font-change messages reach the controller only
 * while it exists.
 */
#include "engine_window.h"

#include "core/platform/plugin_registry.h"
#include "platform/host_platform.h"
#include "plugins/qt_file_save_plugin.h"
#include "plugins/qt_file_selector_plugin.h"
#include "plugins/qt_printing_plugin.h"

#include <QWidget>

#include <cstdio>
#include <utility>

namespace lidora::host {

EngineWindow::EngineWindow(EngineProject project)
    : m_project(std::move(project))
{
}

EngineWindow::~EngineWindow()
{
    // The base destructor can no longer reach this class's beforeDestroy().
    beforeDestroy();
}

bool EngineWindow::afterCreate()
{
    if (!Win32Window::afterCreate())
        return false;

    const QRect client = clientArea();
    m_controller = std::make_unique<EngineViewController>(client.width(), client.height(), m_project);
    // Either piece missing counts as failure: the controller is dropped so no half-built engine
    // stays, and the message falls back to a generic text when the controller gave none.
    if (!m_controller->engine() || !m_controller->view()) {
        m_error = m_controller->errorString();
        if (m_error.isEmpty())
            m_error = QStringLiteral("the engine's view could not be created");
        m_controller.reset();
        return false;
    }
    m_error.clear();

    // Plug-ins go into the registry before forceRedraw, whose first call starts the logic.
    registerPlugins();
    embedContent(m_controller->view());
    m_controller->setNextFrameCallback([this] { onFirstFrame(); });
    m_controller->forceRedraw();
    return true;
}

void EngineWindow::beforeDestroy()
{
    // Runs before Win32Window's own teardown so the controller and its engine go first; after a
    // failed afterCreate the pointer is already null and reset does nothing.
    m_controller.reset();
    Win32Window::beforeDestroy();
}

bool EngineWindow::handleNativeMessage(const QByteArray &eventType, void *message, qintptr *result)
{
    // m_controller is null before afterCreate succeeds and after beforeDestroy, so a font change
    // then is ignored; the message still goes on to the base handler.
    if (m_controller && platform::isFontChangeMessage(message))
        m_controller->reloadSystemFonts();
    return Win32Window::handleNativeMessage(eventType, message, result);
}

void EngineWindow::registerPlugins()
{
    lidora::PluginRegistry *registry = m_controller->engine()->pluginRegistry();
    // Dialogs open over the program's window; the getter follows the window if it is recreated.
    auto dialogParent = [this]() -> QWidget * { return window(); };
    registry->registerFileSave(QString::fromLatin1(lidora::PluginRegistry::FileSavePluginName),
                               std::make_shared<QtFileSavePlugin>(dialogParent));
    registry->registerFileSelector(QString::fromLatin1(lidora::PluginRegistry::FileSelectorPluginName),
                                   std::make_shared<QtFileSelectorPlugin>(dialogParent));
    registry->registerPrinting(QString::fromLatin1(lidora::PluginRegistry::PrintingPluginName),
                               std::make_shared<QtPrintingPlugin>(dialogParent));
}

void EngineWindow::onFirstFrame()
{
    reveal();
    // reveal happens even without a controller; only the second frame request needs it.
    if (!m_controller)
        return;
    // This frame is the first drawn while the window is visible, so onShownFrame marks the moment
    // the window is on screen.
    m_controller->setNextFrameCallback([this] { onShownFrame(); });
    m_controller->forceRedraw();
}

void EngineWindow::onShownFrame()
{
    if (m_afterShown) {
        // Queued, so the frame on screen is not held up by it; never from inside the frame callback.
        if (QWidget *frame = window())
            QMetaObject::invokeMethod(frame, std::exchange(m_afterShown, {}), Qt::QueuedConnection);
    }
    if (!m_closeAfterFirstFrame)
        return;
    std::fputs("Lidora: first frame drawn, window shown; closing\n", stdout);
    std::fflush(stdout);
    // Closing destroys the controller, so never from inside its own callback.
    if (QWidget *frame = window())
        QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
}

} // namespace lidora::host
