// Photo preparation of a 12-megapixel camera picture (4000 x 3000 JPEG with detail and noise).
// Measures: PhotoService::pickAndPrepare from the gallery (a stand-in file selector answers at once;
// the preparation runs on a worker thread and is awaited), against the bare Qt way of doing the
// same work on the calling thread: decode the whole picture, scale it to 1600 x 1200, encode it as
// JPEG quality 82. Plain timings over several rounds; prints the median and the best of each.
#include "core/platform/plugin_registry.h"
#include "core/services/photo_service.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace lidora;

namespace {

constexpr int kRounds = 7;

class InstantSelector : public FileSelectorPlugin
{
public:
    explicit InstantSelector(QString path)
        : m_path(std::move(path))
    {
    }
    // A copy: QCoro 0.8 moves from an lvalue given to co_return.
    QCoro::Task<std::optional<QString>> pickImage() override { co_return std::optional<QString>(m_path); }

private:
    QString m_path;
};

// Gradients, shapes and noise: something a JPEG encoder has to work at, like a real photo.
QImage generatePhoto()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor(40, 70, 110));
    gradient.setColorAt(1, QColor(230, 190, 120));
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator random(42);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromRgb(random.generate()));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(random.bounded(4000), random.bounded(3000)), random.bounded(20, 200), random.bounded(20, 200));
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(random.bounded(24)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255), qBound(0, qBlue(p) + n, 255));
        }
    }
    return image;
}

struct Stats
{
    double median;
    double best;
};

Stats measure(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

QCoro::Task<> prepareOnce(QString &out, bool &done, QEventLoop &loop)
{
    try {
        const std::optional<QString> result = co_await PhotoService::instance().pickAndPrepare(PhotoSource::Gallery);
        out = result.value_or(QString());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "pickAndPrepare failed: %s\n", error.what());
    }
    done = true;
    loop.quit();
}

QString prepareWithService()
{
    QEventLoop loop;
    QString prepared;
    bool done = false;
    prepareOnce(prepared, done, loop);
    if (!done)
        loop.exec();
    return prepared;
}

QString bareQt(const QString &picked, const QString &target)
{
    QImage image = QImageReader(picked).read();
    image = image.scaled(1600, 1200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImageWriter writer(target, "jpg");
    writer.setQuality(82);
    writer.write(image);
    return target;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("TMPDIR", QFile::encodeName(dir.path())); // prepared photos land in this folder

    const QString picked = dir.filePath(QStringLiteral("camera.jpg"));
    {
        QImageWriter writer(picked, "jpg");
        writer.setQuality(92);
        writer.write(generatePhoto());
    }
    std::printf("input: 4000x3000 JPEG, %lld bytes\n", static_cast<long long>(QFile(picked).size()));
    PluginRegistry::instance().registerFileSelector(QStringLiteral("FileSelectorPlugin"),
                                                    std::make_shared<InstantSelector>(picked));

    const Stats service = measure([&] { QFile::remove(prepareWithService()); });
    const Stats bare = measure([&] {
        QFile::remove(bareQt(picked, dir.filePath(QStringLiteral("bare.jpg"))));
    });

    // One more run to show what comes out.
    const QString prepared = prepareWithService();
    const QSize outSize = QImageReader(prepared).size();
    std::printf("output: %dx%d JPEG, %lld bytes\n", outSize.width(), outSize.height(),
                static_cast<long long>(QFile(prepared).size()));
    std::printf("pickAndPrepare (worker thread, decoder scaling): median %.1f ms, best %.1f ms\n", service.median, service.best);
    std::printf("bare Qt decode + scale + encode:                 median %.1f ms, best %.1f ms\n", bare.median, bare.best);
    std::printf("ratio (median): %.2fx\n", service.median / bare.median);
    return 0;
}
