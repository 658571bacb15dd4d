// The photo element: fallbacks in small and large form, a retry that really loads again, one download
// per address, no session headers on photo requests, and decoding with an allocation limit.
#include "core/widgets/picture_cache.h"
#include "core/widgets/safe_network_image.h"
#include "fake_http_server.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QTest>

using namespace lidora;
using test::FakeHttpServer;
using test::ScriptedResponse;

namespace {

// Tests the network photo widget and its shared picture cache against a local fake HTTP server.
// init clears the process-wide cache and starts a fresh server, with a config pointed at it,
// before every test. cleanup tears these down in reverse order and clears the cache again, so no
// test sees pictures or requests left by another. Each widget test builds a widget, waits until
// its view leaves Loading, and then checks the view, the fallback form and the server's request
// count. The last two tests call the cache's static decode directly, without any widget.
QByteArray pngBytes(int width = 8, int height = 6)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0xF5, 0x82, 0x20));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds a scripted 200 answer whose body is a freshly encoded default-size (8×6) PNG with an
// image/png content type.
ScriptedResponse png()
{
    return {200, pngBytes(), "image/png", false};
}

// Copies the table's optional sizes straight into the options. Leaving width or height empty is
// how a test asks for no fixed size.
SafeNetworkImage::Options options(const QString &path, std::optional<int> width, std::optional<int> height, bool showRetry)
{
    SafeNetworkImage::Options o;
    o.imagePath = path;
    o.width = width;
    o.height = height;
    o.showRetry = showRetry;
    o.placeholderIcon = QStringLiteral("image_not_supported");
    return o;
}

// Treats every view other than Loading (Picture, Failed or Missing) as final, so waitUntil can
// stop and the test can assert.
bool settled(const SafeNetworkImage &image)
{
    return image.view() != SafeNetworkImage::View::Loading;
}

} // namespace

class TestSafeNetworkImage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fallbacks_data();
    void fallbacks();
    void blankPathSendsNothing();
    void retryLoadsAgainFromTheNetwork();
    void sameAddressIsDownloadedOnce();
    void photoRequestsCarryNoSessionHeaders();
    void developmentHostIsLoadedFromOrigin();
    void decodeRefusesOversizedPictures();
    void decodeScalesVeryLargePictures();

private:
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
    std::unique_ptr<test::TestScope> m_scope;
};

// The cache is cleared first so that a picture downloaded by an earlier test cannot answer this
// one's request and hide a missing download. The config is built from the server's base address,
// so it must come after listen succeeds.
void TestSafeNetworkImage::init()
{
    PictureCache::instance().clear();
    m_server = std::make_unique<FakeHttpServer>();
    QVERIFY(m_server->listen());
    m_config = std::make_unique<test::ScopedConfig>(m_server->baseUrl());
    m_scope = std::make_unique<test::TestScope>();
}

// Teardown runs in the reverse order of init, dropping the scope and the config before the server
// they point at.
void TestSafeNetworkImage::cleanup()
{
    m_scope.reset();
    m_config.reset();
    m_server.reset();
    PictureCache::instance().clear();
}

// The rows pin the small/large boundary: 90 in either dimension is still small, 91×91 is large,
// and a full-width frame 130 high is large. Small forms show only the icon, with no text and no
// retry. Large forms show text, and they show retry only when showRetry is set and a path was
// given.
void TestSafeNetworkImage::fallbacks_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("width");  // -1: the full width of the layout
    QTest::addColumn<int>("height"); // -1: none given
    QTest::addColumn<bool>("showRetry");
    QTest::addColumn<bool>("small");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("retryShown");

    const QString broken = QStringLiteral("photos/missing.jpg"); // answered 404
    const QString notPicture = QStringLiteral("photos/page.jpg"); // answered 200 with HTML
    QTest::newRow("48x48 failed: icon only") << broken << 48 << 48 << true << true << QString() << false;
    QTest::newRow("86x86 not a picture: icon only") << notPicture << 86 << 86 << true << true << QString() << false;
    QTest::newRow("width 90 is small") << broken << 90 << -1 << true << true << QString() << false;
    QTest::newRow("height 90 is small") << broken << 300 << 90 << true << true << QString() << false;
    QTest::newRow("full width 130 with retry") << broken << -1 << 130 << true << false << "Görsel yüklenemedi" << true;
    QTest::newRow("full width 130 without retry") << broken << -1 << 130 << false << false << "Görsel yüklenemedi" << false;
    QTest::newRow("91x91 is large") << notPicture << 91 << 91 << true << false << "Görsel yüklenemedi" << true;
    QTest::newRow("missing photo, large") << QString() << -1 << 130 << true << false << "Görsel bulunmuyor" << false;
    QTest::newRow("missing photo, small") << QString() << 48 << 48 << true << true << QString() << false;
}

void TestSafeNetworkImage::fallbacks()
{
    QFETCH(QString, path);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, showRetry);
    QFETCH(bool, small);
    QFETCH(QString, text);
    QFETCH(bool, retryShown);
    // Only page.jpg is scripted, as an HTML page under a 200. missing.jpg is left unscripted, and
    // the rows expect that to end in Failed.
    m_server->on("GET", "/storage/photos/page.jpg", {200, "<html>nope</html>", "text/html", false});

    QWidget window;
    window.resize(400, 300);
    auto *image = new SafeNetworkImage(options(path, width < 0 ? std::nullopt : std::optional<int>(width),
                                                 height < 0 ? std::nullopt : std::optional<int>(height), showRetry),
                                       &window);
    // The parent window must be shown before the retry button can report isVisible() as true,
    // because Qt visibility depends on every ancestor being shown.
    window.show();
    QVERIFY(test::waitUntil([&] { return settled(*image); }));
    // An empty path ends as Missing; every non-empty path in this table ends as Failed.
    QCOMPARE(image->view(), path.isEmpty() ? SafeNetworkImage::View::Missing : SafeNetworkImage::View::Failed);
    QCOMPARE(image->isSmall(), small);
    QCOMPARE(image->fallbackText(), text);
    QCOMPARE(image->retryButton()->isVisible(), retryShown);
    if (retryShown)
        QCOMPARE(image->retryButton()->text(), QStringLiteral("Tekrar dene"));
}

// A whitespace-only path counts as no path. The view is Missing as soon as the widget is
// constructed, and the short wait lets any stray request reach the server before the count is
// checked.
void TestSafeNetworkImage::blankPathSendsNothing()
{
    SafeNetworkImage image(options(QStringLiteral("   "), std::nullopt, 130, true));
    QCOMPARE(image.view(), SafeNetworkImage::View::Missing);
    QCOMPARE(image.fallbackText(), QStringLiteral("Görsel bulunmuyor"));
    QTest::qWait(30);
    QCOMPARE(m_server->requestCount(), 0);
}

// Nothing is scripted for a.png yet, so the first load fails after exactly one request.
void TestSafeNetworkImage::retryLoadsAgainFromTheNetwork()
{
    QWidget window;
    window.resize(400, 300);
    auto *image = new SafeNetworkImage(options(QStringLiteral("photos/a.png"), std::nullopt, 130, true), &window);
    window.show();
    QVERIFY(test::waitUntil([&] { return settled(*image); }));
    QCOMPARE(image->view(), SafeNetworkImage::View::Failed);
    QCOMPARE(m_server->requestCount(), 1);

    // The same address, now answered: the retry must not reuse the failed attempt.
    m_server->on("GET", "/storage/photos/a.png", png());
    QVERIFY(image->retryButton()->isVisible());
    QTest::mouseClick(image->retryButton(), Qt::LeftButton);
    // The counter is checked right after the click, before the new download settles, so it goes up
    // when the retry starts.
    QCOMPARE(image->retryCount(), 1);
    QVERIFY(test::waitUntil([&] { return settled(*image); }));
    QCOMPARE(image->view(), SafeNetworkImage::View::Picture);
    QCOMPARE(m_server->requestCount(), 2);
    QCOMPARE(m_server->lastRequest().path, QStringLiteral("/storage/photos/a.png"));

    // A retry of a loaded picture evicts it and downloads it once more.
    image->retry();
    QVERIFY(test::waitUntil([&] { return settled(*image); }));
    // A third request proves that the evicted picture was fetched again rather than served from
    // the cache.
    QCOMPARE(m_server->requestCount(), 3);
    QCOMPARE(image->view(), SafeNetworkImage::View::Picture);
}

// Three spellings of one file (relative, rooted, and with a public/ prefix) resolve to the same
// address. The two widgets that load at the same time share one download, and a third widget made
// afterwards takes the picture from the cache.
void TestSafeNetworkImage::sameAddressIsDownloadedOnce()
{
    m_server->on("GET", "/storage/photos/b.png", png());
    QWidget window;
    window.resize(400, 300);
    auto *first = new SafeNetworkImage(options(QStringLiteral("photos/b.png"), 86, 86, false), &window);
    auto *second = new SafeNetworkImage(options(QStringLiteral("/storage/photos/b.png"), 48, 48, false), &window);
    window.show();
    QVERIFY(test::waitUntil([&] { return settled(*first) && settled(*second); }));
    QCOMPARE(first->view(), SafeNetworkImage::View::Picture);
    QCOMPARE(second->view(), SafeNetworkImage::View::Picture);
    auto *third = new SafeNetworkImage(options(QStringLiteral("public/storage/photos/b.png"), 120, 120, false), &window);
    QCOMPARE(third->view(), SafeNetworkImage::View::Picture); // from the cache, at once
    // The short wait gives any late extra request time to arrive before the count is checked.
    QTest::qWait(20);
    QCOMPARE(m_server->requestCount(), 1);
}

// A session token is installed before loading. The photo request must carry neither an
// Authorization header nor the token in its body.
void TestSafeNetworkImage::photoRequestsCarryNoSessionHeaders()
{
    test::setTestSession(QStringLiteral("secret-token"));
    m_server->on("GET", "/storage/photos/c.png", png());
    SafeNetworkImage image(options(QStringLiteral("photos/c.png"), 86, 86, false));
    QVERIFY(test::waitUntil([&] { return settled(image); }));
    QCOMPARE(m_server->requestCount(), 1);
    QVERIFY(!m_server->lastRequest().hasHeader("Authorization"));
    QVERIFY(!m_server->lastRequest().body.contains("secret-token"));
}

void TestSafeNetworkImage::developmentHostIsLoadedFromOrigin()
{
    m_server->on("GET", "/storage/stocks/7/a.png", png());
    // An absolute loopback address on another port, with a query, is rewritten to the test
    // server's origin and the query is dropped. resolvedUrl can be read as soon as the widget is
    // constructed.
    SafeNetworkImage image(options(QStringLiteral("http://127.0.0.1:8000/storage/stocks/7/a.png?x=1"), 86, 86, false));
    QCOMPARE(image.resolvedUrl(), m_server->origin() + QStringLiteral("/storage/stocks/7/a.png"));
    QVERIFY(test::waitUntil([&] { return settled(image); }));
    QCOMPARE(image.view(), SafeNetworkImage::View::Picture);
}

// decode returns a null image for a header claiming huge dimensions, for non-image bytes and for
// empty input, and keeps a small PNG at its own size.
void TestSafeNetworkImage::decodeRefusesOversizedPictures()
{
    // A picture header that claims 40000 × 40000 pixels (6.4 GB decoded) with almost no data.
    const QByteArray hostile = QByteArray("P6\n40000 40000\n255\n") + QByteArray(64, '\x7f');
    QVERIFY(PictureCache::decode(hostile).isNull());
    QVERIFY(PictureCache::decode(QByteArray("<html></html>")).isNull());
    QVERIFY(PictureCache::decode(QByteArray()).isNull());
    QCOMPARE(PictureCache::decode(pngBytes(8, 6)).size(), QSize(8, 6));
}

// 4096×1024 is larger than maxDimension, so decode scales it down and keeps the 4:1 aspect ratio.
// The long side becomes maxDimension and the short side a quarter of it.
void TestSafeNetworkImage::decodeScalesVeryLargePictures()
{
    const QImage decoded = PictureCache::decode(pngBytes(4096, 1024));
    QCOMPARE(decoded.size(), QSize(PictureCache::maxDimension, PictureCache::maxDimension / 4));
}

LIDORA_TEST_MAIN(TestSafeNetworkImage)
#include "tst_safe_network_image.moc"
