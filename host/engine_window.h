#pragma once

#include "engine.h"
#include "engine_project.h"
#include "win32_window.h"

#include <functional>
#include <memory>

namespace lidora::host {

// The program's window with the engine inside: creates the view controller, registers the
// platform plug-ins, embeds the view and reveals the window once the logic's first frame exists.
//
// Qt delivers input and window events to the view's widgets itself, so there is no separate
// top-level handler of the engine to offer messages to; on Windows a change of the installed fonts
// (WM_FONTCHANGE) makes the view resolve its fonts again.
class EngineWindow : public Win32Window
{
public:
    explicit EngineWindow(EngineProject project);
    ~EngineWindow() override;

    EngineViewController *controller() const { return m_controller.get(); }

    // Why open() failed (the module, a symbol, the view), empty otherwise.
    const QString &errorString() const { return m_error; }

    // Test aid: close the window (and so end the program, with quitOnClose) once the first frame
    // is on screen. main() turns it on with LIDORA_QUIT_AFTER_FIRST_FRAME=1.
    void setCloseAfterFirstFrame(bool closeAfterFirstFrame) { m_closeAfterFirstFrame = closeAfterFirstFrame; }

    // Work that can wait until the user sees the window (the window icon): run once, from the event
    // loop, after the shown window's first frame.
    void setAfterShown(std::function<void()> afterShown) { m_afterShown = std::move(afterShown); }

protected:
    bool afterCreate() override;
    void beforeDestroy() override;
    bool handleNativeMessage(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void registerPlugins();
    void onFirstFrame();
    void onShownFrame();

    EngineProject m_project;
    std::unique_ptr<EngineViewController> m_controller;
    QString m_error;
    bool m_closeAfterFirstFrame = false;
    std::function<void()> m_afterShown;
};

} // namespace lidora::host
