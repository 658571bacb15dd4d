// The stock report at scale: 1,000 stock items, each with its own photo served from a loopback server
// (another thread), through the whole report: downloads (six at a time), decoding and scaling to print
// size, layout and painting of the PDF. Prints the whole time, the page count and the PDF bytes per photo.
#include "core/pdf/pdf_fonts.h"
#include "features/raporlar/data/services/report_pdf_service.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <cstdio>
#include <sys/resource.h>
#include <exception>
#include <optional>

using namespace lidora;

namespace {

// Sets the number of distinct photos, of stock items and the divisor for the PDF bytes per photo.
constexpr int kItems = 1000;

// Processor time of the whole process (all threads) in milliseconds: on a busy machine the wall time
// says little, this says what the work costs.
qint64 cpuMs()
{
    // RUSAGE_SELF sums user and system time over all threads, so worker and server threads count
    // too; for example 1 s user plus 250,000 µs system gives 1,250 ms.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// A camera-like picture: gradients, noise and the item's number, so every photo is different and
// compresses like a photo (not like a flat colour).
QByteArray photo(int n)
{
    QImage image(1024, 768, QImage::Format_RGB32);
    // Each photo gets its own seed, so no two photos share the same noise.
    quint32 seed = 2654435761u * quint32(n + 1);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A linear congruential step; its top four bits below give noise from 0 to 15.
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28);
            // Channels wrap with & 255 instead of clamping; for x = 512, n = 2 and noise 15, red
            // is 127 + 14 + 15 = 156.
            line[x] = qRgb((x * 255 / image.width() + n * 7 + noise) & 255, (y * 255 / image.height() + noise) & 255,
                           (n * 37 + (x ^ y) / 8) & 255);
        }
    }
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font;
    font.setPixelSize(160);
    painter.setFont(font);
    // Drawing the number makes every picture differ in its content as well as its noise.
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(n));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encodes into memory at quality 85; only these bytes are kept and served.
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// Serves "/p/<n>.jpg" from its own thread: one answer per connection.
class PhotoServer : public QObject
{
public:
    // Photo n is served from index n of this list.
    explicit PhotoServer(const QList<QByteArray> &photos)
        : m_photos(photos)
    {
    }

    // Must run on the server thread, so the QTcpServer and its sockets belong to that thread's
    // event loop. Port 0 lets the system choose a free port.
    void start()
    {
        m_server = new QTcpServer(this);
        m_server->listen(QHostAddress::LocalHost, 0);
        port = m_server->serverPort();
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            // Takes every waiting connection, since one signal can stand for several.
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Bytes are gathered per socket until the blank line that ends the headers
                    // arrives.
                    m_pending[socket] += socket->readAll();
                    QByteArray &request = m_pending[socket];
                    const qsizetype end = request.indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    // "GET /p/12.jpg HTTP/1.1" gives "/p/12.jpg"; mid(3, 9 - 3) below then gives
                    // "12".
                    const QByteArray path = request.split(' ').value(1);
                    // Drops the answered headers, so a further request on the same connection
                    // starts clean.
                    request.remove(0, end + 4);
                    const int n = path.mid(3, path.indexOf('.') - 3).toInt();
                    // An unknown number gives an empty body, answered with Content-Length 0.
                    const QByteArray body = m_photos.value(n);
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: "
                                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                });
            }
        });
    }

    // Written on the server thread and read from the main thread after start() has returned.
    std::atomic<quint16> port{0};

private:
    QList<QByteArray> m_photos;
    QTcpServer *m_server = nullptr;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

// Times only the downloads and the preparation of the photos, with no PDF built.
QCoro::Task<> photosOnly(QList<StockModel> stocks, qint64 &ms, int &count, QEventLoop &loop)
{
    QList<ReportPhotoLoader::Request> requests;
    for (const StockModel &s : stocks)
        requests << ReportPhotoLoader::Request{*s.id, s.photoUrl};
    QElapsedTimer clock;
    clock.start();
    ReportPhotoLoader loader;
    const QHash<qint64, QImage> photos = co_await loader.load(requests);
    // Setting ms before quit() lets main tell whether the task has already finished.
    ms = clock.elapsed();
    count = int(photos.size());
    loop.quit();
}

// Any exception is stored for main, and quit() always runs, so the waiting loop ends even on
// failure.
QCoro::Task<> measure(ReportPdfService &service, QList<StockModel> stocks, std::optional<QByteArray> &pdf,
                      std::exception_ptr &error, QEventLoop &loop)
{
    try {
        pdf = co_await service.buildStockPdf(QStringLiteral("Durum: Tümü • Görsel: Tümü"), stocks);
    } catch (...) {
        error = std::current_exception();
    }
    loop.quit();
}

} // namespace

int main(int argc, char **argv)
{
    // Set unconditionally, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::printf("Preparing %d distinct photos...\n", kItems);
    QList<int> numbers;
    for (int i = 0; i < kItems; ++i)
        numbers << i;
    // Results keep the order of numbers, so photos[n] is photo n, as the server expects.
    const QList<QByteArray> photos = QtConcurrent::blockingMapped(numbers, photo);
    qint64 photoBytes = 0;
    for (const QByteArray &p : photos)
        photoBytes += p.size();
    std::printf("Photos: %lld KB on average (1024x768 JPEG)\n", photoBytes / kItems / 1024);

    {
        const qint64 cpuBefore = cpuMs();
        int ok = 0;
        for (const QByteArray &p : photos)
            ok += ReportPhotoLoader::prepare(p, 80).isNull() ? 0 : 1;
        std::printf("Decoding and scaling alone: %d pictures, processor %lld ms\n", ok, cpuMs() - cpuBefore);
    }

    // The server gets its own thread, so serving does not share the event loop the client waits
    // on.
    QThread serverThread;
    auto *server = new PhotoServer(photos);
    server->moveToThread(&serverThread);
    serverThread.start();
    // Blocks until start() has returned, so the port is known before the URLs below are built.
    QMetaObject::invokeMethod(server, [server] { server->start(); }, Qt::BlockingQueuedConnection);

    QList<StockModel> stocks;
    for (int i = 0; i < kItems; ++i) {
        StockModel s;
        s.id = i + 1;
        s.stockCode = QStringLiteral("STK-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        s.name = QStringLiteral("Alüminyum döküm gövde parça %1").arg(i + 1);
        s.unit = QStringLiteral("ADET");
        s.quantity = 10 + i;
        s.purchasePrice = 1250.5;
        s.salePrice = 1999.99;
        s.barcode = QStringLiteral("869%1").arg(1000000 + i);
        s.photoUrl = QStringLiteral("http://127.0.0.1:%1/p/%2.jpg").arg(server->port.load()).arg(i);
        stocks << s;
    }

    {
        QEventLoop loop;
        qint64 ms = -1;
        int count = 0;
        const qint64 cpuBefore = cpuMs();
        photosOnly(stocks, ms, count, loop);
        // exec() runs only if the task has not yet finished; a quit() that came earlier would be
        // lost, and exec() would then never return.
        if (ms < 0)
            loop.exec();
        std::printf("Photos alone: %d prepared in %lld ms (processor %lld ms, server thread included)\n", count, ms,
                    cpuMs() - cpuBefore);
        QHash<qint64, QImage> images;
        // One prepared picture is reused for every item, so this timing leaves out downloads and
        // decoding.
        QImage sample = ReportPhotoLoader::prepare(photos.first(), 80);
        for (const StockModel &s : stocks)
            images.insert(*s.id, sample);
        ReportPdfService::Frame frame{pdf::PdfFonts::load(), QDateTime::currentDateTime(), QStringLiteral("Stok Raporu"),
                                      QStringLiteral("x"), false};
        QElapsedTimer clock;
        clock.start();
        const qint64 cpuBefore2 = cpuMs();
        const pdf::Document::Result result = ReportPdfService::buildStocks(frame, stocks, images);
        std::printf("Layout and painting alone (one picture repeated): %lld ms (processor %lld ms), %d pages\n",
                    clock.elapsed(), cpuMs() - cpuBefore2, result.pageCount);
    }

    ReportPdfService service;
    for (int round = 1; round <= 2; ++round) {
        QEventLoop loop;
        std::optional<QByteArray> pdf;
        std::exception_ptr error;
        QElapsedTimer clock;
        clock.start();
        const qint64 cpuBefore = cpuMs();
        measure(service, stocks, pdf, error, loop);
        // The same check as above: wait only while the task is still running.
        if (!pdf && !error)
            loop.exec();
        const qint64 ms = clock.elapsed();
        if (error) {
            std::printf("Report failed\n");
            return 1;
        }
        // The PDF size divided by kItems gives the bytes per photo, set against a goal of 100 KB
        // each.
        std::printf("Round %d: whole report %lld ms (goal <= 3000; processor %lld ms), PDF %lld KB, %lld bytes per photo"
                    " (goal <= 102400)\n",
                    round, ms, cpuMs() - cpuBefore, qint64(pdf->size()) / 1024, qint64(pdf->size()) / kItems);
    }

    // The thread is stopped and joined before the server it owns is deleted.
    serverThread.quit();
    serverThread.wait();
    delete server; // its thread has ended
    return 0;
}
