// Runs the real Lidora program (offscreen) in a folder of its own: without its module, with a
// module that is not one, with a module that lacks the entry point (each: exit code 1 and a
// message naming what is missing), with a stand-in module (plug-ins, arguments, first frame drawn
// before the window shows, exit code 0 on close), and once with the real app module.

#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

Run runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LIDORA_QUIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    environment.insert(QStringLiteral("LIDORA_COLOR_SCHEME"), QStringLiteral("dark"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run run;
    if (!process.waitForStarted(30000))
        return run;
    run.finished = process.waitForFinished(90000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(10000);
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A program folder of its own: <dir>/Lidora and <dir>/data/.
QString installProgram(const QTemporaryDir &dir)
{
    const QString program = dir.filePath(QStringLiteral("Lidora"));
    if (!QFile::copy(QStringLiteral(LIDORA_HOST_BINARY), program))
        return {};
    QFile::setPermissions(program, QFile::permissions(QStringLiteral(LIDORA_HOST_BINARY)));
    return program;
}

} // namespace

class TestHostProgram : public QObject
{
    Q_OBJECT

private slots:
    void failsWithExitCodeOneAndSaysWhatIsMissing_data()
    {
        QTest::addColumn<QString>("module");   // what data/app.so is: "", "garbage" or a file to copy
        QTest::addColumn<QString>("expected"); // in the message, after the common start
        QTest::newRow("no module") << QString() << QStringLiteral("the application module is missing: %1");
        QTest::newRow("not a library") << QStringLiteral("garbage")
                                       << QStringLiteral("cannot load the application module %1");
        QTest::newRow("no entry point") << QStringLiteral(LIDORA_STUB_APP_NO_ENTRY)
                                        << QStringLiteral("the application module %1 does not export lidora_app_main");
    }

    void failsWithExitCodeOneAndSaysWhatIsMissing()
    {
        QFETCH(QString, module);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString program = installProgram(dir);
        QVERIFY(!program.isEmpty());
        const QString modulePath = dir.filePath(QStringLiteral("data/app.so"));
        if (!module.isEmpty()) {
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("data")));
            if (module == QLatin1String("garbage")) {
                QFile file(modulePath);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("this is not a shared library\n");
            } else {
                QVERIFY(QFile::copy(module, modulePath));
            }
        }

        const Run run = runProgram(program, {});
        QVERIFY2(run.finished, qPrintable(run.err));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Lidora: cannot start: ") + expected.arg(modulePath)), qPrintable(run.err));
        QVERIFY2(!run.out.contains(QStringLiteral("first frame")), qPrintable(run.out));
    }

    void runsModuleRevealsAfterFirstFrameAndQuitsWithZero()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString program = installProgram(dir);
        QVERIFY(!program.isEmpty());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("data")));
        QVERIFY(QFile::copy(QStringLiteral(LIDORA_STUB_APP), dir.filePath(QStringLiteral("data/app.so"))));

        // Through a shell, so that one argument can be bytes that are not UTF-8.
        const Run run = runProgram(QStringLiteral("/bin/sh"),
                                   {QStringLiteral("-c"),
                                    QStringLiteral("exec \"$0\" --demo \"$(printf 'caf\\351')\" 'Çağ' ''"), program});
        QVERIFY2(run.finished, qPrintable(run.out + run.err));
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.contains(QStringLiteral("stub: arguments 4: [--demo][][Çağ][]")), qPrintable(run.out));
        QVERIFY2(lines.contains(QStringLiteral("stub: plug-ins FileSavePlugin,FileSelectorPlugin,PrintingPlugin")),
                 qPrintable(run.out));
        // The logic's first frame was painted while the window was still hidden, and then it showed.
        const qsizetype firstPaint = lines.indexOf(QStringLiteral("stub: first paint, window shown: no"));
        const qsizetype shown = lines.indexOf(QStringLiteral("Lidora: first frame drawn, window shown; closing"));
        QVERIFY2(firstPaint >= 0 && shown > firstPaint, qPrintable(run.out));
        // The program's icon is set once the window is on screen, not before its first frame.
        const qsizetype icon = lines.indexOf(QStringLiteral("stub: window icon set, window shown: yes"));
        QVERIFY2(icon > shown, qPrintable(run.out));
    }

    void realProgramReachesFirstFrameAndQuitsWithZero()
    {
        const QString program = QStringLiteral(LIDORA_HOST_BINARY);
        QVERIFY(QFile::exists(QStringLiteral(LIDORA_REAL_DATA_DIR "/app.so")));
        const Run run = runProgram(program, {});
        QVERIFY2(run.finished, qPrintable(run.out + run.err));
        QVERIFY2(run.out.contains(QStringLiteral("Lidora: first frame drawn, window shown; closing")),
                 qPrintable(run.out + run.err));
        QCOMPARE(run.exitCode, 0);
    }
};

LIDORA_TEST_GUILESS_MAIN(TestHostProgram)
#include "test_host_program.moc"
