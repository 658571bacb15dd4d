/*
 * Reads a test server's stored data to check it, and runs the server binary as a command-line
 * tool. Each check opens its own ReadConnection, which uses PostgreSQL when
 * ServerProcess::databaseAddressOf gives an address for the file's folder, and otherwise opens the
 * file as SQLite read-only. Query failures come back as a single "cannot read: …" row instead of
 * an error, so each check turns them into its usual result value.
 */
#include "data_checks.h"

#include "server_process.h"

#include <QFileInfo>
#include <QProcess>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cmath>
#include <map>

namespace lidora::test {

namespace {

// A read-only connection; closed when the object goes. A database file in the data folder of a
// test server that runs on PostgreSQL stands for that server's database.
class ReadConnection
{
public:
    // For a PostgreSQL server the file itself is not opened; only its folder is used to find the
    // address.
    explicit ReadConnection(const QString &file)
    {
        const QString address = ServerProcess::databaseAddressOf(QFileInfo(file).path());
        if (!address.isEmpty()) {
            m_pg = PQconnectdb(address.toUtf8().constData());
            if (PQstatus(m_pg) == CONNECTION_OK)
                PQclear(PQexec(m_pg, "SET default_transaction_read_only = on"));
            return;
        }
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed before
            // being dropped.
            sqlite3_close(m_db);
            m_db = nullptr;
        }
        if (m_db)
            sqlite3_busy_timeout(m_db, 10000);
    }
    ~ReadConnection()
    {
        sqlite3_close(m_db);
        PQfinish(m_pg);
    }

    bool onPostgres() const { return m_pg != nullptr; }
    ReadConnection(const ReadConnection &) = delete;
    ReadConnection &operator=(const ReadConnection &) = delete;

    // Rows of a query as texts.
    QList<QStringList> rows(const char *sql) const
    {
        QList<QStringList> result;
        if (m_pg) {
            PGresult *answer = PQexec(m_pg, sql);
            if (PQresultStatus(answer) != PGRES_TUPLES_OK) {
                // The error becomes the only row, so callers see it as data: integrityOf shows it,
                // and countOf returns -1 because it is not a number.
                result = {{QStringLiteral("cannot read: %1").arg(QString::fromUtf8(PQerrorMessage(m_pg)))}};
            } else {
                for (int row = 0; row < PQntuples(answer); ++row) {
                    QStringList values;
                    for (int column = 0; column < PQnfields(answer); ++column)
                        values << QString::fromUtf8(PQgetvalue(answer, row, column));
                    result << values;
                }
            }
            PQclear(answer);
            return result;
        }
        sqlite3_stmt *statement = nullptr;
        if (!m_db || sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            return {{QStringLiteral("cannot read: %1").arg(m_db ? sqlite3_errmsg(m_db) : "no database")}};
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)));
            result << row;
        }
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3 *m_db = nullptr;
    PGconn *m_pg = nullptr;
};

} // namespace

CommandResult runServerCommand(const QStringList &given, const QByteArray &input)
{
    // The data folder of a test server on PostgreSQL: the command works on its database too.
    QStringList arguments = given;
    // A --database given by the caller is kept. Otherwise the first --data folder, written as
    // "--data X" or "--data=X", that maps to a PostgreSQL address adds "--database <address>".
    if (!arguments.contains(QLatin1String("--database"))) {
        for (qsizetype i = 0; i < given.size(); ++i) {
            QString folder;
            if (given[i] == QLatin1String("--data") && i + 1 < given.size())
                folder = given[i + 1];
            else if (given[i].startsWith(QLatin1String("--data=")))
                folder = given[i].mid(7);
            const QString address = ServerProcess::databaseAddressOf(folder);
            if (!address.isEmpty()) {
                arguments << QStringLiteral("--database") << address;
                break;
            }
        }
    }
    QProcess process;
    process.start(ServerProcess::binaryPath(), arguments);
    CommandResult result;
    if (!process.waitForStarted(10000))
        return result;
    // Closing stdin after the input lets a command that reads it see end of input.
    process.write(input);
    process.closeWriteChannel();
    // After 120 seconds the process is killed and the default CommandResult is returned. A crash
    // gives exit code -1.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(5000);
        return result;
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

QString integrityOf(const QString &databaseFile)
{
    QStringList lines;
    const ReadConnection db(databaseFile);
    // PostgreSQL has no check of a whole database; that every table reads to its end stands in.
    const char *check = db.onPostgres() ? "SELECT 'ok' FROM (SELECT (SELECT COUNT(*) FROM stocks) "
                                          "+ (SELECT COUNT(*) FROM stock_movements) + (SELECT COUNT(*) FROM caris) "
                                          "+ (SELECT COUNT(*) FROM work_orders) + (SELECT COUNT(*) FROM work_order_steps) "
                                          "+ (SELECT COUNT(*) FROM users) AS n) AS t"
                                        : "PRAGMA integrity_check";
    // Only the first column of each row is used. Both checks print "ok" when all is well.
    for (const auto &row : db.rows(check))
        lines << row.value(0);
    return lines.join(QLatin1String("; "));
}

QStringList ledgerMismatches(const QString &databaseFile)
{
    const ReadConnection db(databaseFile);
    std::map<qint64, double> ledger;
    // Replays movements in id order per stock: "in" adds, "out" subtracts, and any other type sets
    // the level outright. For example, in 5 and out 2 leave 3, then a movement of another type
    // with 10 leaves 10.
    for (const auto &row : db.rows("SELECT stock_id, type, quantity FROM stock_movements ORDER BY id")) {
        double &level = ledger[row.value(0).toLongLong()];
        const double quantity = row.value(2).toDouble();
        if (row.value(1) == QLatin1String("in"))
            level += quantity;
        else if (row.value(1) == QLatin1String("out"))
            level -= quantity;
        else
            level = quantity;
    }
    QStringList mismatches;
    for (const auto &row : db.rows("SELECT id, quantity FROM stocks")) {
        // A stock with no movements expects 0. Differences up to 1e-6 are ignored, and each
        // mismatch reads "id: stored vs expected".
        const double expected = ledger[row.value(0).toLongLong()];
        if (std::fabs(row.value(1).toDouble() - expected) > 1e-6)
            mismatches << QStringLiteral("%1: %2 vs %3").arg(row.value(0), row.value(1)).arg(expected);
    }
    return mismatches;
}

QStringList namedPhotos(const QString &databaseFile)
{
    QStringList photos;
    // UNION removes duplicate paths across both tables.
    for (const auto &row : ReadConnection(databaseFile)
                               .rows("SELECT photo_path FROM stocks WHERE photo_path IS NOT NULL "
                                     "UNION SELECT photo_path FROM work_order_steps WHERE photo_path IS NOT NULL"))
        photos << row.value(0);
    return photos;
}

qint64 countOf(const QString &databaseFile, const QString &sql)
{
    const auto rows = ReadConnection(databaseFile).rows(sql.toUtf8().constData());
    if (rows.isEmpty())
        return -1;
    bool ok = false;
    const qint64 value = rows.first().value(0).toLongLong(&ok);
    // -1 when there is no row or the first cell is not an integer.
    return ok ? value : -1;
}

} // namespace lidora::test

namespace lidora::test {

QSet<qint64> numbersOf(const QString &databaseFile, const QString &sql)
{
    QSet<qint64> numbers;
    // Cells that are not integers, such as an error row, become 0 in the set.
    for (const auto &row : ReadConnection(databaseFile).rows(sql.toUtf8().constData()))
        numbers.insert(row.value(0).toLongLong());
    return numbers;
}

} // namespace lidora::test
