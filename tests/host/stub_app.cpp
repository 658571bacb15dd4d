// A stand-in for data/app.so used by the host's tests: exports the same entry contract, builds a
// small root inside the view and reports on standard output what the host gave it.
//
//   "stub: arguments <n>: [a][b]..."   the entry arguments it received
//   "stub: plug-ins <names>"           the registry's names in order, when the logic starts
//   "stub: first paint, window shown: yes|no"
//   "stub: window icon set, window shown: yes|no"   when the program's icon reaches the window
//
// Built with STUB_WITHOUT_ENTRY it lacks lidora_app_main, to test a module that is incomplete.

#include "app/app_entry.h"
#include "core/platform/plugin_registry.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

class StubRoot : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xF7, 0xF8, 0xFA));
        painter.fillRect(QRect(20, 20, 120, 40), QColor(0x23, 0x3B, 0x59));
        if (!m_painted) {
            m_painted = true;
            const bool shown = window()->isVisible();
            std::printf("stub: first paint, window shown: %s\n", shown ? "yes" : "no");
            std::fflush(stdout);
        }
    }

private:
    bool m_painted = false;
};

// Reports when the program's icon is given to the window (the application sends its windows an event).
class IconWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ApplicationWindowIconChange && !m_reported && !QApplication::windowIcon().isNull()) {
            m_reported = true;
            const bool shown = static_cast<QWidget *>(watched)->isVisible();
            std::printf("stub: window icon set, window shown: %s\n", shown ? "yes" : "no");
            std::fflush(stdout);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_reported = false;
};

} // namespace

extern "C" Q_DECL_EXPORT lidora::PluginRegistry *lidora_plugin_registry()
{
    return &lidora::PluginRegistry::instance();
}

#ifndef STUB_WITHOUT_ENTRY
extern "C" Q_DECL_EXPORT void lidora_app_main(QWidget *view, int argc, const char *const *argv)
{
    std::printf("stub: arguments %d: ", argc);
    for (int i = 0; i < argc; ++i)
        std::printf("[%s]", argv[i]);
    std::printf("\n");
    std::printf("stub: plug-ins %s\n",
                qPrintable(lidora::PluginRegistry::instance().names().join(QLatin1Char(','))));
    std::fflush(stdout);

    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *root = new StubRoot(view);
    auto *label = new QLabel(QStringLiteral("Lidora stub"), root);
    label->move(30, 80);
    layout->addWidget(root);
    view->window()->installEventFilter(new IconWatcher(view));
}
#endif
