// Photo references from the server in every spelling become one loadable address on our origin.
#include "core/utils/media_url.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QTest>

using namespace lidora;

class TestMediaUrl : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data();
    void resolve();
    void usesConfiguredBase();
};

// Each row gives the API base, the reference as the server sent it, and the expected address.
// Relative references end up under /storage on the base's origin, which drops the base's /api
// path.
void TestMediaUrl::resolve_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("expected");

    const QString base = QStringLiteral("https://erp.example.com/api");
    const QString origin = QStringLiteral("https://erp.example.com");

    // Empty or blank-only references give an empty string, not an address.
    QTest::newRow("empty") << base << QString() << QString();
    QTest::newRow("blanks only") << base << QStringLiteral("   \t ") << QString();
    QTest::newRow("bare path") << base << QStringLiteral("photos/a.jpg") << origin + QStringLiteral("/storage/photos/a.jpg");
    // Surrounding blanks are trimmed before the path is used.
    QTest::newRow("padded bare path") << base << QStringLiteral("  photos/a.jpg  ") << origin + QStringLiteral("/storage/photos/a.jpg");
    QTest::newRow("/storage path") << base << QStringLiteral("/storage/photos/a.jpg") << origin + QStringLiteral("/storage/photos/a.jpg");
    // Leading slashes, "public/" and "api/" prefixes are collapsed, so "/storage" appears exactly
    // once.
    QTest::newRow("several leading slashes") << base << QStringLiteral("///storage/photos/a.jpg") << origin + QStringLiteral("/storage/photos/a.jpg");
    QTest::newRow("public/storage") << base << QStringLiteral("public/storage/photos/a.jpg") << origin + QStringLiteral("/storage/photos/a.jpg");
    QTest::newRow("api/storage") << base << QStringLiteral("api/storage/photos/a.jpg") << origin + QStringLiteral("/storage/photos/a.jpg");
    QTest::newRow("/api/storage") << base << QStringLiteral("/api/storage/photos/a.jpg") << origin + QStringLiteral("/storage/photos/a.jpg");
    // Dot segments are resolved: "uploads/a/../b.png" becomes "/storage/uploads/b.png". This also
    // holds on a foreign host.
    QTest::newRow("dot segments resolved") << base << QStringLiteral("uploads/a/../b.png") << origin + QStringLiteral("/storage/uploads/b.png");
    QTest::newRow("single dot segment") << base << QStringLiteral("storage/./a.jpg") << origin + QStringLiteral("/storage/a.jpg");
    QTest::newRow("dot segments of another host") << base << QStringLiteral("https://cdn.example.net/img/../a.jpg")
                                                  << QStringLiteral("https://cdn.example.net/a.jpg");
    // Backslashes are turned into slashes.
    QTest::newRow("backslashes") << base << QStringLiteral("stocks\\7\\a.jpg") << origin + QStringLiteral("/storage/stocks/7/a.jpg");
    // A space becomes %20, and non-ASCII letters become their percent-encoded UTF-8 bytes.
    QTest::newRow("space is encoded") << base << QStringLiteral("photos/a b.jpg") << origin + QStringLiteral("/storage/photos/a%20b.jpg");
    QTest::newRow("turkish letters are encoded") << base << QStringLiteral("foto/şişe.jpg")
                                                 << origin + QStringLiteral("/storage/foto/%C5%9Fi%C5%9Fe.jpg");
    // Local hosts, in any letter case, are mapped to the base origin. Their port, query and
    // fragment are dropped and their path is kept.
    QTest::newRow("localhost with port and query") << base << QStringLiteral("http://localhost:8000/storage/a.jpg?v=3#x")
                                                   << origin + QStringLiteral("/storage/a.jpg");
    QTest::newRow("127.0.0.1 keeps the path") << base << QStringLiteral("http://127.0.0.1/storage/stocks/7/a.jpg")
                                              << origin + QStringLiteral("/storage/stocks/7/a.jpg");
    QTest::newRow("0.0.0.0") << base << QStringLiteral("https://0.0.0.0:9000/storage/a.jpg") << origin + QStringLiteral("/storage/a.jpg");
    QTest::newRow("LOCALHOST in capitals") << base << QStringLiteral("HTTP://LOCALHOST/storage/a.jpg") << origin + QStringLiteral("/storage/a.jpg");
    // A reference on the base's own host gets the base's scheme but keeps its own port and query.
    QTest::newRow("base host, other scheme") << base << QStringLiteral("http://erp.example.com/storage/a.jpg?v=2")
                                             << QStringLiteral("https://erp.example.com/storage/a.jpg?v=2");
    QTest::newRow("base host, other scheme, own port") << base << QStringLiteral("http://erp.example.com:8080/storage/a.jpg")
                                                       << QStringLiteral("https://erp.example.com:8080/storage/a.jpg");
    QTest::newRow("base host, same scheme") << base << QStringLiteral("https://erp.example.com/storage/a.jpg")
                                            << QStringLiteral("https://erp.example.com/storage/a.jpg");
    // A foreign host stays exactly as given, even over plain http.
    QTest::newRow("another host unchanged") << base << QStringLiteral("https://cdn.example.net/img/a.jpg?s=1")
                                            << QStringLiteral("https://cdn.example.net/img/a.jpg?s=1");
    QTest::newRow("another host, plain http, unchanged") << base << QStringLiteral("http://cdn.example.net/a.jpg")
                                                         << QStringLiteral("http://cdn.example.net/a.jpg");
    // Only http and https with a host count as absolute; anything else is treated as a storage
    // path.
    QTest::newRow("other scheme is a path") << base << QStringLiteral("ftp://files.example.com/a.jpg")
                                            << origin + QStringLiteral("/storage/ftp://files.example.com/a.jpg");
    QTest::newRow("http without host is a path") << base << QStringLiteral("http:/a.jpg") << origin + QStringLiteral("/storage/http:/a.jpg");
    // The origin keeps the base's port.
    QTest::newRow("origin keeps the base port") << QStringLiteral("http://127.0.0.1:8123/api") << QStringLiteral("photos/a.jpg")
                                                << QStringLiteral("http://127.0.0.1:8123/storage/photos/a.jpg");
    // Dots inside a name, or a leading dot, are not dot segments and are kept.
    QTest::newRow("dots inside a name") << base << QStringLiteral("photos/a..b.jpg") << origin + QStringLiteral("/storage/photos/a..b.jpg");
    QTest::newRow("a name starting with a dot") << base << QStringLiteral("photos/.a.jpg") << origin + QStringLiteral("/storage/photos/.a.jpg");
    QTest::newRow("capitals kept in the path") << base << QStringLiteral("Stocks/7/A_1-x.JPG") << origin + QStringLiteral("/storage/Stocks/7/A_1-x.JPG");
    // A double slash in the middle of a path is not collapsed.
    QTest::newRow("empty segment kept") << base << QStringLiteral("stocks//7.jpg") << origin + QStringLiteral("/storage/stocks//7.jpg");
    // A local reference on a base with a port takes the base's port, 8123, in place of its own
    // 8000.
    QTest::newRow("localhost on a base with a port") << QStringLiteral("http://127.0.0.1:8123/api")
                                                     << QStringLiteral("http://localhost:8000/storage/a.jpg")
                                                     << QStringLiteral("http://127.0.0.1:8123/storage/a.jpg");
}

void TestMediaUrl::resolve()
{
    QFETCH(QString, base);
    QFETCH(QString, reference);
    QFETCH(QString, expected);
    QCOMPARE(MediaUrl::resolve(reference, QUrl(base)), expected);
    // The shortcut for plain storage paths and the general rule agree on every row.
    QCOMPARE(MediaUrl::resolveGeneral(reference, QUrl(base)), expected);
}

void TestMediaUrl::usesConfiguredBase()
{
    // ScopedConfig sets the configured base for this scope, and the one-argument resolve reads
    // that base.
    test::ScopedConfig config(QStringLiteral("https://fason.example.org/api"));
    QCOMPARE(MediaUrl::resolve(QStringLiteral("public/storage/x.png")), QStringLiteral("https://fason.example.org/storage/x.png"));
    QCOMPARE(MediaUrl::resolve(QStringLiteral("http://127.0.0.1/storage/x.png")), QStringLiteral("https://fason.example.org/storage/x.png"));
}

LIDORA_TEST_GUILESS_MAIN(TestMediaUrl)
#include "tst_media_url.moc"
