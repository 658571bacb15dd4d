// The administration commands of the server program: accounts (added, listed, given a new
// password, disabled, enabled, removed) on a data folder with and without a running server,
// and their exit codes: 0 done, 1 refused (with the reason), 2 wrong use.
#include "api_client.h"
#include "data_checks.h"
#include "server_process.h"
#include "test_main.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <boost/json/object.hpp>

using namespace lidora::test;

namespace {

// The password the tests expect every add command to accept; it is sent UTF-8 encoded with a
// newline on standard input, and initTestCase, the table and the lifecycle test all reuse it.
const QString strongPassword = QStringLiteral("Kırmızı-Elma-42");

// The arguments with %DATA% replaced by the data folder.
QStringList withData(QStringList arguments, const QString &dataDir)
{
    // Arguments are taken by value so the table's list stays as it was; each occurrence inside an
    // argument is replaced, so "%DATA%/yok" becomes the data folder plus "/yok" and
    // "--data=%DATA%" keeps its prefix.
    for (QString &argument : arguments)
        argument.replace(QLatin1String("%DATA%"), dataDir);
    return arguments;
}

} // namespace

// Runs the server program's user commands as child processes, on one temporary data folder for the
// table rows and on the data folders of running servers for the lifecycle and removal tests.
class TestServerAdmin : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before any test function, so the account it adds exists for every row:
    // "list" expects it in the output and the differently cased add expects it to exist already.
    void initTestCase();

    void userCommands_data();
    void userCommands();
    void passwordFromTerminal_data();
    void passwordFromTerminal();
    void accountLifecycleWhileServing();
    void removalIsRefusedWhileRecordsNameTheUser();

private:
    // Holds the data folder shared by all table rows, so an account added by one row stays there
    // for the rows after it.
    QTemporaryDir m_dir;
    // The "data" subfolder of m_dir; the "%DATA%/../" row points at m_dir itself, which exists but
    // holds no database.
    QString m_data;
};

void TestServerAdmin::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_data = m_dir.filePath(QStringLiteral("data"));
    // The folder must exist before the first command; a missing folder is refused with "does not
    // exist", as a table row shows.
    QVERIFY(QDir().mkpath(m_data));
    const CommandResult added = runServerCommand(
        {"user", "add", "--data", m_data, "--email", "kayitli@firma.com.tr", "--name", "Kayıtlı Kullanıcı"},
        strongPassword.toUtf8() + "\n");
    QCOMPARE(added.exitCode, 0);
}

void TestServerAdmin::userCommands_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // part of standard error (refusals) or output (done)

    // The accepted password, used by rows that are refused on other grounds so that only the rule
    // under test decides the outcome.
    const QByteArray good = strongPassword.toUtf8() + "\n";
    // A shared prefix ending in "--email"; each row appends the address as the last argument,
    // which completes that option.
    const QStringList add{"user", "add", "--data", "%DATA%", "--name", "Ayşe Kaya", "--email"};

    // Each add row uses its own address because the folder is shared: reusing one would make the
    // later row fail with "exists already".
    QTest::newRow("add") << (add + QStringList{"ayse@firma.com.tr"}) << good << 0 << "added ayse@firma.com.tr";
    // The password ends in "\r\n" here, and the row expects it to be accepted just like the plain
    // newline form.
    QTest::newRow("add, password with CRLF") << (add + QStringList{"crlf@firma.com.tr"})
                                             << (strongPassword.toUtf8() + "\r\n") << 0 << "added";
    // A single "--option=value" argument is expected to work like the two-argument form.
    QTest::newRow("add, --name=value form") << QStringList{"user", "add", "--data=%DATA%", "--email=esit@firma.com.tr",
                                                           "--name=Eşit Biçim"}
                                            << good << 0 << "added";
    QTest::newRow("list") << QStringList{"user", "list", "--data", "%DATA%"} << QByteArray() << 0
                          << "kayitli@firma.com.tr";

    // Exit code 1 rows start here: the command was understood but refused, and the reason is
    // looked for on standard error.
    QTest::newRow("add, short password") << (add + QStringList{"kisa@firma.com.tr"}) << QByteArray("Ab1-x\n") << 1
                                         << "too short";
    QTest::newRow("add, letters only") << (add + QStringList{"harf@firma.com.tr"}) << QByteArray("abcdefghijkl\n")
                                       << 1 << "too weak";
    // Twelve characters built from only four distinct ones (a, b, 1, 2), expected to be refused as
    // too weak.
    QTest::newRow("add, few characters") << (add + QStringList{"az@firma.com.tr"}) << QByteArray("ab12ab12ab12\n")
                                         << 1 << "too weak";
    QTest::newRow("add, well-known password") << (add + QStringList{"bilinen@firma.com.tr"})
                                              << QByteArray("Password123\n") << 1 << "attackers try";
    // The password contains "mehmet", the local part of the address being added, and must be
    // refused for that.
    QTest::newRow("add, e-mail in password") << (add + QStringList{"mehmet@firma.com.tr"})
                                             << QByteArray("mehmet-2025!\n") << 1 << "e-mail";
    // Empty input closes standard input without any line, so the command has no password to read.
    QTest::newRow("add, no password") << (add + QStringList{"bos@firma.com.tr"}) << QByteArray() << 1
                                      << "no password";
    // Differs from the account added in initTestCase only in letter case, so addresses are
    // expected to be compared without regard to case.
    QTest::newRow("add, existing e-mail in other case") << (add + QStringList{"KAYITLI@firma.com.tr"}) << good << 1
                                                        << "exists already";
    QTest::newRow("add, data folder missing")
        << QStringList{"user", "add", "--data", "%DATA%/yok", "--email", "x@firma.com.tr", "--name", "X"} << good
        << 1 << "does not exist";
    QTest::newRow("passwd, unknown e-mail") << QStringList{"user", "passwd", "--data", "%DATA%", "--email",
                                                           "yok@firma.com.tr"}
                                            << good << 1 << "no user";
    QTest::newRow("disable, unknown e-mail") << QStringList{"user", "disable", "--data", "%DATA%", "--email",
                                                            "yok@firma.com.tr"}
                                             << QByteArray() << 1 << "no user";
    QTest::newRow("remove, unknown e-mail") << QStringList{"user", "remove", "--data", "%DATA%", "--email",
                                                           "yok@firma.com.tr"}
                                            << QByteArray() << 1 << "no user";
    // Unlike the missing-folder row, this folder exists; it just holds no database.
    QTest::newRow("list, no database") << QStringList{"user", "list", "--data", "%DATA%/../"} << QByteArray() << 1
                                       << "holds no database";

    // Exit code 2 rows start here: wrong use of the command line, for which the test function also
    // expects "Usage:" on standard error.
    QTest::newRow("add without e-mail") << QStringList{"user", "add", "--data", "%DATA%", "--name", "X"} << good << 2
                                        << "--email is required";
    QTest::newRow("add, not an e-mail") << (add + QStringList{"firma.com.tr"}) << good << 2 << "--email needs";
    QTest::newRow("add, blank name") << QStringList{"user", "add", "--data", "%DATA%", "--email", "b@firma.com.tr",
                                                    "--name", "  "}
                                     << good << 2 << "--name needs";
    QTest::newRow("user without command") << QStringList{"user"} << QByteArray() << 2 << "needs a command";
    QTest::newRow("unknown command") << QStringList{"user", "rename", "--data", "%DATA%"} << QByteArray() << 2
                                     << "unknown user command";
    // --verbose is given a value so that only the unknown option name can cause the refusal, not a
    // missing value.
    QTest::newRow("unknown option") << QStringList{"user", "list", "--data", "%DATA%", "--verbose", "1"}
                                    << QByteArray() << 2 << "unknown argument --verbose";
    QTest::newRow("option twice") << QStringList{"user", "list", "--data", "%DATA%", "--data", "%DATA%"}
                                  << QByteArray() << 2 << "given twice";
    // --data is the last argument, so it has no value.
    QTest::newRow("value missing") << QStringList{"user", "list", "--data"} << QByteArray() << 2 << "missing value";
    QTest::newRow("list without data") << QStringList{"user", "list"} << QByteArray() << 2 << "--data is required";
}

// Runs one row: substitutes the data folder, then checks the exit code and looks for the message
// on the stream that code implies.
void TestServerAdmin::userCommands()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    const CommandResult result = runServerCommand(withData(arguments, m_data), input);
    QCOMPARE(result.exitCode, exitCode);
    const QByteArray text = exitCode == 0 ? result.out : result.err;
    QVERIFY2(text.contains(message.toUtf8()), text.constData());
    if (exitCode == 2)
        QVERIFY2(result.err.contains("Usage:"), result.err.constData());
    // A refused password is never echoed back.
    QVERIFY(input.trimmed().isEmpty() || !(result.out + result.err).contains(input.trimmed()));
}

// Two rows: the second answer either matches the first, so the account is added, or differs, so
// the command exits with 1.
void TestServerAdmin::passwordFromTerminal_data()
{
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("typed twice alike") << QByteArray("Gizli-Parola-77") << 0 << QByteArray("added");
    QTest::newRow("typed twice differently") << QByteArray("Baska-Parola-88") << 1 << QByteArray("differ");
}

// Types the password at a pseudo-terminal instead of piping it, so the command asks for it twice
// and the output can be checked for echoed text.
void TestServerAdmin::passwordFromTerminal()
{
    QFETCH(QByteArray, second);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    // `script` gives the command a terminal of its own; each answer is typed after its prompt.
    const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
    if (script.isEmpty())
        QSKIP("the script program (util-linux) is not installed");
    const QString email = QStringLiteral("terminal-%1@firma.com.tr").arg(exitCode);
    // Paths are single-quoted because script passes this string to a shell; a path with spaces
    // would otherwise split into several words.
    const QString command = QStringLiteral("'%1' user add --data '%2' --email %3 --name Terminal")
                                .arg(ServerProcess::binaryPath(), m_data, email);
    QProcess process;
    // -q drops script's own start and end messages, -e makes script exit with the command's exit
    // code, -c gives the command, and /dev/null as the typescript file keeps nothing.
    process.start(script, {"-qec", command, "/dev/null"});
    QVERIFY(process.waitForStarted(10000));
    const QByteArray first("Gizli-Parola-77");
    QByteArray seen;
    // Each answer is written only after its prompt has appeared in the collected output, so
    // answers follow the order of the questions.
    for (const auto &[prompt, answer] : {std::pair{QByteArray("New password:"), first},
                                         std::pair{QByteArray("Type it again:"), second}}) {
        // Each prompt gets its own 20-second deadline, polled in 200 ms waits, so a prompt is
        // noticed soon after it arrives.
        QDeadlineTimer deadline(20000);
        while (!seen.contains(prompt) && !deadline.hasExpired()) {
            process.waitForReadyRead(200);
            // Output keeps accumulating in seen across both prompts, so a second prompt that came
            // with the first read is still found.
            seen += process.readAllStandardOutput();
        }
        QVERIFY2(seen.contains(prompt), seen.constData());
        process.write(answer + "\n");
    }
    // After both answers the command has up to 60 seconds; output that arrived after the last
    // prompt is read once it has ended.
    QVERIFY(process.waitForFinished(60000));
    seen += process.readAllStandardOutput();
    QCOMPARE(process.exitCode(), exitCode);
    QVERIFY2(seen.contains(message), seen.constData());
    // Nothing typed was shown.
    QVERIFY2(!seen.contains(first) && !seen.contains(second), seen.constData());
}

// Runs add, list, disable, enable, passwd and remove on the data folder of a running server and
// checks through the HTTP API that each change takes effect at once; each step relies on the state
// the step before left.
void TestServerAdmin::accountLifecycleWhileServing()
{
    ServerProcess server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    const QString data = server.dataDir();
    const QString email = QStringLiteral("canli@firma.com.tr");
    auto command = [&](const QStringList &arguments, const QByteArray &input = {}) {
        return runServerCommand(QStringList{"user"} + arguments + QStringList{"--data", data, "--email", email}, input);
    };

    // Added while the server runs, the account can log in at once.
    QCOMPARE(command({"add", "--name", "Canlı Hesap"}, strongPassword.toUtf8() + "\n").exitCode, 0);
    ApiClient client(server);
    // login gives an empty token when refused, as later checks rely on, so a non-empty token means
    // the new account got in.
    const std::string token = client.login(email, strongPassword);
    QVERIFY(!token.empty());
    client.setToken(token);
    QCOMPARE(client.get("/api/me").status, 200);

    CommandResult list = runServerCommand({"user", "list", "--data", data});
    QCOMPARE(list.exitCode, 0);
    QString line;
    // Keeps the listing line that starts with the address; simplified turns column padding into
    // single spaces so fixed text can be matched.
    for (const QString &row : QString::fromUtf8(list.out).split(QLatin1Char('\n'))) {
        if (row.startsWith(email))
            line = row.simplified();
    }
    // After simplification the name is followed by the enabled column, "yes" for an account just
    // added.
    QVERIFY2(line.contains(QStringLiteral("Canlı Hesap yes")), qPrintable(line));
    // The line must end with a UTC timestamp of the form YYYY-MM-DDThh:mm:ssZ, then a space and 1.
    QVERIFY2(QRegularExpression(QStringLiteral(" \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ 1$")).match(line).hasMatch(),
             qPrintable(line));

    // Disabled: the open session ends at once and logins are refused, also with the right password.
    QCOMPARE(command({"disable"}).exitCode, 0);
    // The client still sends the token from before the disable, so 401 shows the open session
    // itself was ended.
    QCOMPARE(client.get("/api/me").status, 401);
    ApiClient fresh(server);
    const ApiReply refused = fresh.post("/api/login", boost::json::object{{"email", email.toStdString()},
                                                                          {"password", strongPassword.toStdString()}});
    // The right password on a disabled account is refused with 422 and a message naming the
    // disabled state.
    QCOMPARE(refused.status, 422);
    QVERIFY2(refused.message().contains(QStringLiteral("devre dışı")), qPrintable(refused.message()));
    // A wrong password gets the usual answer: the account's state is not told to guessers.
    const ApiReply guessed = fresh.post("/api/login", boost::json::object{{"email", email.toStdString()},
                                                                          {"password", "Yanlis-Sifre-99"}});
    QCOMPARE(guessed.status, 422);
    QVERIFY(!guessed.message().contains(QStringLiteral("devre dışı")));
    list = runServerCommand({"user", "list", "--data", data});
    // The enabled column now reads "no"; \s+ allows any padding between columns.
    QVERIFY(QString::fromUtf8(list.out).contains(QRegularExpression(QStringLiteral("canli@\\S+\\s+Canlı Hesap\\s+no\\s"))));

    QCOMPARE(command({"enable"}).exitCode, 0);
    // After enable the account logs in again; this token is kept to show that passwd ends it.
    const std::string again = fresh.login(email, strongPassword);
    QVERIFY(!again.empty());

    // A new password ends the sessions that the old one opened.
    const QString newPassword = QStringLiteral("Yeşil-Armut-77");
    QCOMPARE(command({"passwd"}, newPassword.toUtf8() + "\n").exitCode, 0);
    // This token was issued under the old password, so after passwd it must be refused.
    fresh.setToken(again);
    QCOMPARE(fresh.get("/api/me").status, 401);
    QVERIFY(fresh.login(email, strongPassword).empty());
    QVERIFY(!fresh.login(email, newPassword).empty());

    // An account that no record names is removed, and cannot log in any more.
    QCOMPARE(command({"remove"}).exitCode, 0);
    QVERIFY(fresh.login(email, newPassword).empty());
    QVERIFY(!runServerCommand({"user", "list", "--data", data}).out.contains(email.toUtf8()));
    // The account is gone, so disable finds no user and exits with 1.
    QCOMPARE(command({"disable"}).exitCode, 1);
}

// Creates a stock item as the demo user so that stock movements name that user, then checks that
// remove exits with 1, points to user disable, and leaves the account, its session and its listing
// in place.
void TestServerAdmin::removalIsRefusedWhileRecordsNameTheUser()
{
    ServerProcess server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    ApiClient client(server);
    QVERIFY(client.loginAsDemo());
    const ApiReply stock = client.post("/api/stocks", boost::json::object{{"name", "Sac"}, {"unit", "KG"},
                                                                          {"quantity", 5}});
    QCOMPARE(stock.status, 201);

    const CommandResult removal = runServerCommand(
        {"user", "remove", "--data", server.dataDir(), "--email", server.demoEmail()});
    QCOMPARE(removal.exitCode, 1);
    QVERIFY2(removal.err.contains("stock movements") && removal.err.contains("user disable"), removal.err.constData());
    // The session opened before the refused removal keeps working.
    QCOMPARE(client.get("/api/me").status, 200);
    QVERIFY(runServerCommand({"user", "list", "--data", server.dataDir()}).out.contains(server.demoEmail().toUtf8()));
}

LIDORA_TEST_GUILESS_MAIN(TestServerAdmin)
#include "tst_server_admin.moc"
