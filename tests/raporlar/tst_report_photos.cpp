// Photo downloads of the stock report against a loopback server that answers well, slowly, hugely and
// wrongly: the deadline, the size limit, the number of downloads at once and the print-size pictures.
#include "features/raporlar/data/services/report_photo_loader.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace lidora;

namespace {

// Encodes a solid image of the given size and colour as PNG bytes in memory; the server sends it
// as a real picture, and preparedAtPrintSize feeds it straight to prepare.
QByteArray pngBytes(int width, int height, QColor color = Qt::red)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Answers by the first path segment: good, trickle, stall, huge, huge-declared, text, missing, empty.
class PhotoServer : public QObject
{
public:
    // Port 0 lets the system choose a free loopback port, which url() reads back. Each accepted
    // socket is deleted once the client disconnects, and that deletion is what lowers the open
    // count kept in onRead.
    PhotoServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRead(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path); }
    // Highest number of requests in flight at the same moment, read by atMostSixAtOnce.
    int maxOpen = 0;
    // Raw request heads in arrival order, one per answered request, so tests can count downloads
    // and inspect headers.
    QList<QByteArray> requests;
    QByteArray picture = pngBytes(640, 480);

private:
    // Bytes collect per socket until the blank line that ends the head. The path is the second
    // space-separated word, so "GET /good/1.png HTTP/1.1" gives "/good/1.png". A request stays
    // counted in m_open until its socket is destroyed.
    void onRead(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        requests << buffer;
        const QByteArray path = buffer.split(' ').value(1);
        buffer.clear();
        ++m_open;
        maxOpen = qMax(maxOpen, m_open);
        connect(socket, &QObject::destroyed, this, [this] { --m_open; });
        // Delayed callbacks go through a QPointer because the socket may already be gone when they
        // fire.
        QPointer<QTcpSocket> guard(socket);
        if (path.startsWith("/good")) {
            // The 60 ms delay keeps good downloads open long enough to overlap, which lets maxOpen
            // show downloads running side by side.
            QTimer::singleShot(60, socket, [this, guard] { if (guard) answer(guard, 200, picture); });
        } else if (path.startsWith("/trickle")) {
            // Never idle: a byte every 50 ms of a body that would take far longer than the deadline.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n");
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [guard] { if (guard) guard->write("x"); });
            timer->start(50);
        } else if (path.startsWith("/stall")) {
            // Promises 5000 bytes and sends none, so only the loader's deadline ends this request.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 5000\r\n\r\n");
        } else if (path.startsWith("/huge-declared")) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 7340032\r\n\r\n");
            socket->write(picture);
            socket->write(QByteArray(7340032 - picture.size(), '\0'));
        } else if (path.startsWith("/huge")) {
            // There is no Content-Length. The body, a PNG followed by 7 MiB of zeros, ends only
            // when the connection closes, so its size is known only while reading.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n");
            socket->write(picture);
            socket->write(QByteArray(7 * 1024 * 1024, '\0'));
            socket->disconnectFromHost();
        } else if (path.startsWith("/text")) {
            answer(socket, 200, "bu bir resim değil");
        } else if (path.startsWith("/missing")) {
            // A valid picture under a 404 status, so the status alone must reject it.
            answer(socket, 404, picture);
        } else if (path.startsWith("/empty")) {
            answer(socket, 200, QByteArray());
        } else {
            answer(socket, 500, "?");
        }
    }

    // Writes a complete response with an exact Content-Length, then asks to close;
    // disconnectFromHost waits for pending bytes to be written first.
    static void answer(QTcpSocket *socket, int status, const QByteArray &body)
    {
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: image/png\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    int m_open = 0;
};

} // namespace

class TestReportPhotos : public QObject
{
    Q_OBJECT

private slots:
    void limitsOfTheReport();
    void answers_data();
    void answers();
    void deadlineCoversTheWholeRequest();
    void atMostSixAtOnce();
    void oneDownloadPerAddress();
    void preparedAtPrintSize();
};

// Pins the default limits; 6291456 bytes is 6 MiB, which both 7 MiB answers exceed.
void TestReportPhotos::limitsOfTheReport()
{
    const ReportPhotoLoader::Limits limits;
    QCOMPARE(limits.parallel, 6);
    QCOMPARE(limits.deadlineMs, 8000);
    QCOMPARE(limits.maxBytes, qint64(6291456));
    QCOMPARE(limits.printPixels, 80); // 38 points at about 150 dpi
}

void TestReportPhotos::answers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("kept");
    QTest::newRow("a picture") << QStringLiteral("good/1.png") << true;
    QTest::newRow("not a picture") << QStringLiteral("text") << false;
    QTest::newRow("status 404 with a picture") << QStringLiteral("missing") << false;
    QTest::newRow("empty body") << QStringLiteral("empty") << false;
    QTest::newRow("7 MiB without length") << QStringLiteral("huge") << false;
    QTest::newRow("7 MiB declared") << QStringLiteral("huge-declared") << false;
    QTest::newRow("stalls") << QStringLiteral("stall") << false;
}

// A shorter deadline of 800 ms keeps the stalling row quick. Only a decodable picture under status
// 200 is kept under its id. The lowercased request head is also checked for an authorization
// header.
void TestReportPhotos::answers()
{
    QFETCH(QString, path);
    QFETCH(bool, kept);
    PhotoServer server;
    ReportPhotoLimits limits;
    limits.deadlineMs = 800;
    ReportPhotoLoader loader(limits);
    QList<ReportPhotoLoader::Request> requests{{42, server.url(path)}};
    const QHash<qint64, QImage> photos = test::run(loader.load(requests));
    QCOMPARE(photos.contains(42), kept);
    QVERIFY(!server.requests.isEmpty());
    QVERIFY(!server.requests.first().toLower().contains("authorization"));
}

void TestReportPhotos::deadlineCoversTheWholeRequest()
{
    PhotoServer server;
    ReportPhotoLimits limits;
    limits.deadlineMs = 600;
    ReportPhotoLoader loader(limits);
    QElapsedTimer clock;
    clock.start();
    // The raw body comes back empty when the download is cut off. The trickle body of 100000 bytes
    // at one byte per 50 ms would take about 5000 s.
    const QByteArray body = test::run(loader.download(server.url(QStringLiteral("trickle"))));
    QVERIFY(body.isEmpty());
    // A byte every 50 ms never looks idle, yet the request ends at its deadline.
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
}

// Twenty good addresses and one text answer are loaded. Each address is requested exactly once,
// and the peak of concurrent requests must stay within the default parallel limit of 6.
void TestReportPhotos::atMostSixAtOnce()
{
    PhotoServer server;
    ReportPhotoLoader loader;
    QList<ReportPhotoLoader::Request> requests;
    for (int i = 1; i <= 20; ++i)
        requests << ReportPhotoLoader::Request{i, server.url(QStringLiteral("good/%1.png").arg(i))};
    requests << ReportPhotoLoader::Request{99, server.url(QStringLiteral("text"))};
    const QHash<qint64, QImage> photos = test::run(loader.load(requests));
    QCOMPARE(photos.size(), 20);
    QVERIFY(!photos.contains(99));
    QCOMPARE(server.requests.size(), 21);
    QVERIFY2(server.maxOpen <= 6, qPrintable(QString::number(server.maxOpen)));
    QVERIFY(server.maxOpen >= 2); // they do run side by side
}

void TestReportPhotos::oneDownloadPerAddress()
{
    // Items that share a photo get it from one download; a failing address fails for each of its items.
    PhotoServer server;
    ReportPhotoLoader loader;
    QList<ReportPhotoLoader::Request> requests;
    for (int i = 1; i <= 6; ++i)
        requests << ReportPhotoLoader::Request{i, server.url(QStringLiteral("good/%1.png").arg(i % 2))};
    requests << ReportPhotoLoader::Request{7, QStringLiteral(" ") + server.url(QStringLiteral("good/1.png"))};
    requests << ReportPhotoLoader::Request{8, server.url(QStringLiteral("text"))} << ReportPhotoLoader::Request{9, server.url(QStringLiteral("text"))};
    const QHash<qint64, QImage> photos = test::run(loader.load(requests));
    QCOMPARE(server.requests.size(), 3);
    QCOMPARE(photos.size(), 7);
    for (qint64 id = 1; id <= 7; ++id)
        QCOMPARE(photos.value(id).size(), QSize(80, 80));
    QVERIFY(!photos.contains(8) && !photos.contains(9));
}

void TestReportPhotos::preparedAtPrintSize()
{
    // A 4000 by 1000 image still comes out 80 by 80 with its blue centre kept. A 10 by 20 image is
    // enlarged to the same size, and undecodable or empty bytes give a null image.
    const QImage wide = ReportPhotoLoader::prepare(pngBytes(4000, 1000, Qt::blue), 80);
    QCOMPARE(wide.size(), QSize(80, 80));
    QCOMPARE(wide.pixelColor(40, 40), QColor(Qt::blue));
    const QImage tiny = ReportPhotoLoader::prepare(pngBytes(10, 20), 80);
    QCOMPARE(tiny.size(), QSize(80, 80));
    QVERIFY(ReportPhotoLoader::prepare("GIF89a garbage", 80).isNull());
    QVERIFY(ReportPhotoLoader::prepare(QByteArray(), 80).isNull());
}

LIDORA_TEST_MAIN(TestReportPhotos)
#include "tst_report_photos.moc"
