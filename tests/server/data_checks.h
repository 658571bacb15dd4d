#pragma once

#include <QString>
#include <QStringList>
#include <QByteArray>
#include <QSet>

namespace lidora::test {

// The outcome of one run of the server program as an administration command.
struct CommandResult
{
    int exitCode = -1; // -1: it did not end normally in time
    QByteArray out;
    QByteArray err;
};

// Runs the built server program with the arguments, standard input fed from `input` (then closed).
CommandResult runServerCommand(const QStringList &arguments, const QByteArray &input = {});

// Checks on a data folder's database file, read directly with SQLite (safe while a server runs);
// for a test server on PostgreSQL, its database (see ServerProcess::databaseAddressOf).
// "ok", or what PRAGMA integrity_check reports.
QString integrityOf(const QString &databaseFile);
// The stock items whose quantity is not the result of their movements ("in" adds, "out"
// subtracts, "adjustment" sets the level, in the order recorded), as "id: quantity vs ledger".
QStringList ledgerMismatches(const QString &databaseFile);
// Stored photo paths that the records name.
QStringList namedPhotos(const QString &databaseFile);
// A single number from a query without parameters (-1 when it gives no row).
qint64 countOf(const QString &databaseFile, const QString &sql);
// The first column of every row of a query without parameters, as numbers.
QSet<qint64> numbersOf(const QString &databaseFile, const QString &sql);

} // namespace lidora::test
