#include "engine.h"

#include "core/platform/memory_hints.h"
#include "core/platform/plugin_registry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QTimer>

#include <cstdlib>

namespace lidora::host {

namespace {

// The image a frame of the hidden window is drawn into. A window-sized image is a few megabytes
// written once; on Linux it is given memory that can take large pages, so its first writing costs
// a couple of page faults instead of about a thousand (some 13 ms on a virtual machine where each
// fault is slow). Elsewhere it is an ordinary image.
QImage hiddenFrameImage(const QSize &size)
{
    constexpr QImage::Format format = QImage::Format_ARGB32_Premultiplied;
#if defined(__linux__)
    if (size.isEmpty())
        return QImage(size, format);
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
    const std::size_t rounded = (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
    void *data = std::aligned_alloc(kLargePageBytes, rounded);
    if (!data)
        return QImage(size, format);
    preferLargePages(data, rounded);
    return QImage(static_cast<uchar *>(data), size.width(), size.height(), bytesPerLine, format,
                  [](void *buffer) { std::free(buffer); }, data);
#else
    return QImage(size, format);
#endif
}

} // namespace

std::unique_ptr<Engine> Engine::load(const EngineProject &project, QString *errorMessage)
{
    auto fail = [errorMessage](const QString &message) -> std::unique_ptr<Engine> {
        if (errorMessage)
            *errorMessage = message;
        return nullptr;
    };

    const QString path = project.appLibraryPath();
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("the application module is missing: %1").arg(path));

    std::unique_ptr<Engine> engine(new Engine);
    engine->m_library.setFileName(path);
    if (!engine->m_library.load()) {
        return fail(QStringLiteral("cannot load the application module %1: %2")
                        .arg(path, engine->m_library.errorString()));
    }
    auto registryFn = reinterpret_cast<LidoraPluginRegistryFn>(engine->m_library.resolve(LIDORA_PLUGIN_REGISTRY_SYMBOL));
    if (!registryFn) {
        return fail(QStringLiteral("the application module %1 does not export %2")
                        .arg(path, QLatin1String(LIDORA_PLUGIN_REGISTRY_SYMBOL)));
    }
    engine->m_appMain = reinterpret_cast<LidoraAppMainFn>(engine->m_library.resolve(LIDORA_APP_ENTRY_SYMBOL));
    if (!engine->m_appMain) {
        return fail(QStringLiteral("the application module %1 does not export %2")
                        .arg(path, QLatin1String(LIDORA_APP_ENTRY_SYMBOL)));
    }
    engine->m_registry = registryFn();
    if (!engine->m_registry)
        return fail(QStringLiteral("the application module %1 gave no plug-in registry").arg(path));
    engine->m_arguments = project.entryArguments();
    return engine;
}

Engine::~Engine()
{
    if (m_registry)
        m_registry->clear();
}

void Engine::runLogic(QWidget *view)
{
    std::vector<const char *> argv;
    argv.reserve(m_arguments.size() + 1);
    for (const std::string &argument : m_arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    m_appMain(view, int(m_arguments.size()), argv.data());
}

EngineViewController::EngineViewController(int width, int height, const EngineProject &project)
{
    m_engine = Engine::load(project, &m_error);
    if (!m_engine)
        return;
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("LidoraEngineView"));
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_view->resize(width, height);
    m_view->installEventFilter(this);
}

EngineViewController::~EngineViewController()
{
    // The logic's widgets first, while the module and its plug-ins are still there.
    delete m_view.data();
    m_engine.reset();
}

void EngineViewController::setNextFrameCallback(std::function<void()> callback)
{
    m_nextFrame = std::move(callback);
}

void EngineViewController::forceRedraw()
{
    if (!m_view)
        return;
    if (m_logicStarted && m_view->isVisible())
        m_view->update();
    else
        scheduleFrame();
}

void EngineViewController::reloadSystemFonts()
{
    if (!m_view)
        return;
    // Resetting the font makes every widget below resolve its font anew and lay itself out again.
    m_view->setFont(QFont());
    m_view->update();
}

bool EngineViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Paint && m_logicStarted && !m_frameNoticePending) {
        // Report after the paint has finished, never from inside it.
        m_frameNoticePending = true;
        QMetaObject::invokeMethod(this, &EngineViewController::frameDrawn, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void EngineViewController::scheduleFrame()
{
    if (m_frameScheduled)
        return;
    m_frameScheduled = true;
    QMetaObject::invokeMethod(this, &EngineViewController::drawFrame, Qt::QueuedConnection);
}

void EngineViewController::drawFrame()
{
    m_frameScheduled = false;
    if (!m_view || !m_engine)
        return;
    if (!m_logicStarted) {
        m_logicStarted = true;
        m_engine->runLogic(m_view);
        scheduleFrame();
        return;
    }
    if (m_view->isVisible()) {
        m_view->update();
        return;
    }
    const qreal ratio = m_view->devicePixelRatioF();
    QImage frame = hiddenFrameImage((QSizeF(m_view->size()) * ratio).toSize());
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::transparent);
    m_view->render(&frame);
    // An empty view paints nothing; its frame is drawn all the same, and the window must show.
    if (!m_frameNoticePending) {
        m_frameNoticePending = true;
        QMetaObject::invokeMethod(this, &EngineViewController::frameDrawn, Qt::QueuedConnection);
    }
}

void EngineViewController::frameDrawn()
{
    m_frameNoticePending = false;
    if (auto callback = std::exchange(m_nextFrame, {}))
        callback();
}

} // namespace lidora::host
