#pragma once

#include "app/app_entry.h"
#include "engine_project.h"

#include <QImage>
#include <QLibrary>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace lidora {
class PluginRegistry;
}

namespace lidora::host {

// The engine: Qt's widget machinery (the QApplication that main() owns) driving the application
// logic of data/app.so. It loads the module, finds its two entry symbols and runs the logic.
class Engine
{
public:
    // Loads the project's module. Returns nullptr and a message naming the missing piece (the
    // module's path, the symbol) when it cannot.
    static std::unique_ptr<Engine> load(const EngineProject &project, QString *errorMessage);

    // Drops the plug-ins from the module's registry. The module itself stays loaded until the
    // process ends: objects it created may still be torn down by Qt after the engine is gone.
    ~Engine();

    // The module's plug-in registry.
    lidora::PluginRegistry *pluginRegistry() const { return m_registry; }

    // Runs the logic's entry point, which builds the root inside `view`.
    void runLogic(QWidget *view);

private:
    Engine() = default;

    QLibrary m_library;
    LidoraAppMainFn m_appMain = nullptr;
    lidora::PluginRegistry *m_registry = nullptr;
    std::vector<std::string> m_arguments;
};

// The view controller: owns the engine and the view widget in which the logic builds its root,
// starts the logic and tells when a frame has been drawn.
//
// Frames: Qt paints a widget only while it is shown, yet the window is to appear only once the
// logic's first frame exists. So while the view is not visible, a redraw lays the view out and
// paints it once into an offscreen image (QWidget::render sends the same paint events as the
// screen would); the first paint event of the view counts as the drawn frame. Once the view is
// visible, a redraw is an ordinary update() and the next paint event is the frame.
class EngineViewController : public QObject
{
    Q_OBJECT

public:
    EngineViewController(int width, int height, const EngineProject &project);
    ~EngineViewController() override;

    // Null when the module could not be loaded; errorString() says why.
    Engine *engine() const { return m_engine.get(); }
    QWidget *view() const { return m_view; }
    const QString &errorString() const { return m_error; }

    // `callback` runs once, on the event loop, after the next frame of the view has been drawn.
    void setNextFrameCallback(std::function<void()> callback);

    // Asks for a frame. The first one also starts the logic (on the event loop, so that it builds
    // its root in a view that is already embedded and sized), and is drawn one turn later, after
    // the work the logic queued while starting.
    void forceRedraw();

    // The installed fonts changed: let the view's widgets pick the new ones up.
    void reloadSystemFonts();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleFrame();
    void drawFrame();
    void frameDrawn();

    std::unique_ptr<Engine> m_engine;
    QPointer<QWidget> m_view;
    QString m_error;
    std::function<void()> m_nextFrame;
    bool m_logicStarted = false;
    bool m_frameScheduled = false;
    bool m_frameNoticePending = false;
};

} // namespace lidora::host
