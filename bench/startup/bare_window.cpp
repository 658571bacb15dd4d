// The yardstick for the start-up benchmark: the smallest Qt Widgets program that opens a window of the
// program's size, paints one frame and quits, built with the same compiler and flags as Lidora.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class FirstFrameWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        if (m_reported)
            return;
        m_reported = true;
        // Report after the paint has finished, as the program does.
        QTimer::singleShot(0, this, [] {
            std::fputs("bare window: first frame drawn, window shown; closing\n", stdout);
            std::fflush(stdout);
            QApplication::quit();
        });
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstFrameWindow window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.move(10, 10);
    window.resize(1280, 720);
    window.show();
    return app.exec();
}
