// Backups of a data folder while the server serves it, and data folders restored from them:
// the copy is consistent (integrity, stock quantities equal to their movements, every named
// photo present) although writes go on without pause, and a restored folder is served again.
#include "api_client.h"
#include "data_checks.h"
#include "server_process.h"
#include "test_main.h"
#include "write_load.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace lidora::test;

namespace {

// Photos that the database names but its storage folder lacks (the database of that folder,
// unless given).
QStringList missingPhotos(const QString &folder, QString database = {})
{
    if (database.isEmpty())
        database = folder + QStringLiteral("/lidora.sqlite3");
    QStringList missing;
    for (const QString &photo : namedPhotos(database)) {
        if (!QFile::exists(folder + QStringLiteral("/storage/") + photo))
            missing << photo;
    }
    return missing;
}

} // namespace

class TestServerBackup : public QObject
{
    Q_OBJECT

private slots:
    void backupUnderWriteLoadRestoresAndServes();
    void refusals_data();
    void refusals();
};

void TestServerBackup::backupUnderWriteLoadRestoresAndServes()
{
    ServerProcess server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    WriteLoad load(server);
    QVERIFY(load.isReady());
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("yedek"));

    // The writers are busy before the backup starts, and go on while it runs and after it.
    load.start();
    QVERIFY(load.waitForProgress(10, 2, 2));
    const CommandResult result = runServerCommand({"backup", "--data", server.dataDir(), "--to", backup});
    QVERIFY(load.waitForProgress(10, 2, 2));
    load.stop();
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains("backup written"), result.out.constData());
    QVERIFY2(load.refusals() == 0, load.firstRefusal().c_str());

    // The server took back no write: everything it acknowledged is in its own database.
    const QString live = server.dataDir() + QStringLiteral("/lidora.sqlite3");
    QCOMPARE(ledgerMismatches(live), QStringList());
    QCOMPARE(missingPhotos(server.dataDir()), QStringList());

    // Restored into a new folder (and on PostgreSQL a new, empty database), the copy is served.
    const bool postgres = ServerProcess::onPostgres();
    QString restoredDatabase;
    if (postgres) {
        QString error;
        restoredDatabase = ServerProcess::createDatabase(error);
        QVERIFY2(!restoredDatabase.isEmpty(), qPrintable(error));
        QVERIFY(QFile::exists(backup + QStringLiteral("/lidora.pgdump")));
    }
    const auto dropRestored = qScopeGuard([&] {
        if (!restoredDatabase.isEmpty())
            ServerProcess::dropDatabase(restoredDatabase);
    });
    const QString restored = dir.filePath(QStringLiteral("yeni"));
    QStringList restoreArguments{"restore", "--from", backup, "--data", restored};
    if (postgres)
        restoreArguments << QStringLiteral("--database") << restoredDatabase;
    const CommandResult restore = runServerCommand(restoreArguments);
    QVERIFY2(restore.exitCode == 0, restore.err.constData());
    ServerProcess second;
    QStringList secondArguments{"--data", restored};
    if (postgres)
        secondArguments << QStringLiteral("--database") << restoredDatabase;
    QVERIFY2(second.start(secondArguments), qPrintable(second.errorString()));

    // The copy: the backup's SQLite file, or the database restored from the PostgreSQL dump.
    const QString copy = postgres ? restored + QStringLiteral("/lidora.sqlite3") : backup + QStringLiteral("/lidora.sqlite3");
    QCOMPARE(integrityOf(copy), QStringLiteral("ok"));
    QCOMPARE(ledgerMismatches(copy), QStringList());
    QVERIFY(countOf(copy, QStringLiteral("SELECT COUNT(*) FROM stock_movements WHERE description = 'Yük'")) > 0);
    QVERIFY(namedPhotos(copy).size() >= 3);
    QCOMPARE(missingPhotos(backup, copy), QStringList());
    QCOMPARE(missingPhotos(restored), QStringList());
    const qint64 movements = countOf(copy, QStringLiteral("SELECT COUNT(*) FROM stock_movements"));
    ApiClient client(second);
    QVERIFY(client.loginAsDemo());
    const ApiReply stocks = client.get("/api/stocks");
    QCOMPARE(stocks.status, 200);
    qint64 withPhoto = 0;
    for (const auto &stock : stocks.data().as_array()) {
        const QString url = textOf(stock, "photo_url");
        if (url.isEmpty())
            continue;
        ++withPhoto;
        QCOMPARE(client.get(url.mid(second.origin().size()).toStdString()).status, 200);
    }
    QVERIFY(withPhoto > 0);
    QCOMPARE(countOf(restored + QStringLiteral("/lidora.sqlite3"), QStringLiteral("SELECT COUNT(*) FROM stock_movements")),
             movements);
}

void TestServerBackup::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("backup into an existing folder") << QStringList{"backup", "--data", "%DATA%", "--to", "%DIR%"} << 1
                                                    << "exists already";
    QTest::newRow("backup of a folder without database") << QStringList{"backup", "--data", "%DIR%", "--to", "%DIR%/b"}
                                                         << 1 << "holds no database";
    QTest::newRow("restore from a folder that is no backup")
        << QStringList{"restore", "--from", "%DIR%", "--data", "%DIR%/c"} << 1 << "is not a backup";
    QTest::newRow("restore into a folder with files") << QStringList{"restore", "--from", "%BACKUP%", "--data", "%DATA%"}
                                                      << 1 << "not an empty folder";
    QTest::newRow("backup without target") << QStringList{"backup", "--data", "%DATA%"} << 2 << "--to is required";
    QTest::newRow("restore with --config") << QStringList{"restore", "--from", "%BACKUP%", "--config", "x"} << 2
                                           << "unknown argument --config";
}

void TestServerBackup::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    ServerProcess server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("yedek"));
    QCOMPARE(runServerCommand({"backup", "--data", server.dataDir(), "--to", backup}).exitCode, 0);
    for (QString &argument : arguments) {
        argument.replace(QLatin1String("%DATA%"), server.dataDir());
        argument.replace(QLatin1String("%BACKUP%"), backup);
        argument.replace(QLatin1String("%DIR%"), dir.path());
    }
    const CommandResult result = runServerCommand(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(message.toUtf8()), result.err.constData());
    // A refused backup leaves nothing behind, and the backup made before is untouched.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("b"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("c"))));
    if (ServerProcess::onPostgres())
        QVERIFY(QFile::exists(backup + QStringLiteral("/lidora.pgdump")));
    else
        QCOMPARE(integrityOf(backup + QStringLiteral("/lidora.sqlite3")), QStringLiteral("ok"));
}

LIDORA_TEST_GUILESS_MAIN(TestServerBackup)
#include "tst_server_backup.moc"
