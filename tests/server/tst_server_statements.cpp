// Prepared statements kept for reuse by the server's database connection: a statement handed
// out again behaves as a newly prepared one (no values, no rows, no read left open, the current
// schema), statements of one text may be out at once, and a text SQLite refuses is reported.
#include "statement_cache.h"
#include "test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using lidora::server::StatementCache;

class TestServerStatements : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void reusedStatementStartsClean();
    void sameTextOutTwiceAtOnce();
    void givenBackMidRowsEndsItsRead();
    void refusedTextIsReported();

private:
    sqlite3 *open();
    void exec(sqlite3 *db, const char *sql);

    QTemporaryDir m_dir;
    sqlite3 *m_db = nullptr;
    sqlite3 *m_other = nullptr;
};

sqlite3 *TestServerStatements::open()
{
    sqlite3 *db = nullptr;
    const QByteArray path = m_dir.filePath(QStringLiteral("test.sqlite3")).toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        qFatal("cannot open %s", path.constData());
    return db;
}

void TestServerStatements::exec(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    const int result = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    const QByteArray text = message ? message : "";
    sqlite3_free(message);
    QVERIFY2(result == SQLITE_OK, text.constData());
}

void TestServerStatements::init()
{
    QVERIFY(m_dir.isValid());
    m_db = open();
    m_other = open();
    exec(m_db, "PRAGMA journal_mode = WAL; CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT);"
               "INSERT INTO items (name) VALUES ('a'), ('b'), ('c')");
}

void TestServerStatements::cleanup()
{
    sqlite3_close_v2(m_other);
    sqlite3_close_v2(m_db);
    m_other = m_db = nullptr;
    QFile::remove(m_dir.filePath(QStringLiteral("test.sqlite3")));
}

void TestServerStatements::reusedStatementStartsClean()
{
    StatementCache cache(m_db);
    const char *sql = "SELECT id, ?1 IS NULL FROM items ORDER BY id";
    sqlite3_stmt *first = cache.take(sql);
    QVERIFY(first);
    QCOMPARE(sqlite3_bind_int64(first, 1, 5), SQLITE_OK);
    QCOMPARE(sqlite3_step(first), SQLITE_ROW);
    QCOMPARE(sqlite3_step(first), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int64(first, 0), 2);
    QCOMPARE(sqlite3_column_int(first, 1), 0);
    cache.giveBack(first);

    // The same statement again, from its first row and without the value bound before.
    sqlite3_stmt *again = cache.take(sql);
    QCOMPARE(again, first);
    QCOMPARE(sqlite3_step(again), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int64(again, 0), 1);
    QCOMPARE(sqlite3_column_int(again, 1), 1);
    cache.giveBack(again);

    // A kept statement follows a change of the table it reads.
    exec(m_db, "ALTER TABLE items ADD COLUMN note TEXT DEFAULT 'x'");
    sqlite3_stmt *all = cache.take("SELECT * FROM items");
    QCOMPARE(sqlite3_step(all), SQLITE_ROW);
    cache.giveBack(all);
    exec(m_db, "ALTER TABLE items ADD COLUMN size INTEGER DEFAULT 7");
    all = cache.take("SELECT * FROM items");
    QCOMPARE(sqlite3_step(all), SQLITE_ROW);
    QCOMPARE(sqlite3_column_count(all), 4);
    QCOMPARE(sqlite3_column_int(all, 3), 7);
    cache.giveBack(all);
}

void TestServerStatements::sameTextOutTwiceAtOnce()
{
    StatementCache cache(m_db);
    const char *sql = "SELECT id FROM items ORDER BY id";
    // A query run inside another's loop over the same text: each has its own rows.
    sqlite3_stmt *outer = cache.take(sql);
    int pairs = 0;
    while (sqlite3_step(outer) == SQLITE_ROW) {
        sqlite3_stmt *inner = cache.take(sql);
        QVERIFY(inner != outer);
        while (sqlite3_step(inner) == SQLITE_ROW)
            ++pairs;
        cache.giveBack(inner);
    }
    QCOMPARE(pairs, 9);
    cache.giveBack(outer);

    // Both are kept: two users at once are served without preparing again.
    sqlite3_stmt *one = cache.take(sql);
    sqlite3_stmt *two = cache.take(sql);
    QVERIFY(one != two);
    QVERIFY(one == outer || two == outer);
    cache.giveBack(one);
    cache.giveBack(two);
}

void TestServerStatements::givenBackMidRowsEndsItsRead()
{
    StatementCache cache(m_db);
    sqlite3_stmt *reading = cache.take("SELECT id FROM items");
    QCOMPARE(sqlite3_step(reading), SQLITE_ROW);
    exec(m_other, "INSERT INTO items (name) VALUES ('d')");
    // While the statement is between rows its read holds the log: it cannot be emptied.
    int logFrames = 0;
    int copied = 0;
    QCOMPARE(sqlite3_wal_checkpoint_v2(m_other, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copied),
             SQLITE_BUSY);
    cache.giveBack(reading);
    QCOMPARE(sqlite3_wal_checkpoint_v2(m_other, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copied),
             SQLITE_OK);
    QCOMPARE(logFrames, 0);
}

void TestServerStatements::refusedTextIsReported()
{
    StatementCache cache(m_db);
    QCOMPARE(cache.take("SELEC id FROM items"), nullptr);
    QVERIFY2(QByteArray(sqlite3_errmsg(m_db)).contains("syntax error"), sqlite3_errmsg(m_db));
    QCOMPARE(cache.take("SELECT id FROM missing_table"), nullptr);
    QVERIFY2(QByteArray(sqlite3_errmsg(m_db)).contains("no such table"), sqlite3_errmsg(m_db));
    sqlite3_stmt *valid = cache.take("SELECT COUNT(*) FROM items");
    QVERIFY(valid);
    QCOMPARE(sqlite3_step(valid), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int(valid, 0), 3);
    cache.giveBack(valid);
}

LIDORA_TEST_APPLESS_MAIN(TestServerStatements)
#include "tst_server_statements.moc"
