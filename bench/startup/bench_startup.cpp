// Start-up time of Lidora against a bare Qt Widgets window built by the same project: both are started
// in turn, each run timed from the start of the process to its "first frame drawn" line, and the median
// of the per-pair ratios is printed with both medians. Run it in the desktop session to be measured
// (for example under Xvfb: `xvfb-run -a build/bin/bench_startup 21`). `bench_startup RUNS PROGRAM`
// measures another build of Lidora against the same yardstick.
//
// Lidora starts with a configuration of its own (no reachable back-end, no stored session), so its first
// frame is the start check screen a new user sees before the login screen.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

struct Run
{
    double firstFrame = 0; // ms from the start to the line that reports the first frame
    double exit = 0;       // ms from the start to the end of the process (closing included)
};

// One run of the program; nothing when it failed or never reported a first frame.
std::optional<Run> timeToFirstFrame(const QString &program, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    std::optional<double> firstFrame;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
        const QByteArray out = process.readAllStandardOutput();
        if (!firstFrame && out.contains("first frame drawn"))
            firstFrame = clock.nsecsElapsed() / 1e6;
    });
    clock.start();
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return std::nullopt;
    while (!firstFrame && process.state() != QProcess::NotRunning)
        process.waitForReadyRead(100);
    if (!process.waitForFinished(30000))
        process.kill();
    const double exit = clock.nsecsElapsed() / 1e6;
    if (!firstFrame) {
        std::fprintf(stderr, "%s: no first frame; stderr: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        return std::nullopt;
    }
    return Run{*firstFrame, exit};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 15;

    QTemporaryDir config;
    QDir(config.path()).mkpath(QStringLiteral("lidora"));
    QFile file(config.filePath(QStringLiteral("lidora/lidora.conf")));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write("[api]\nbase_url=http://127.0.0.1:9/api\n");
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LIDORA_QUIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());

    // A second argument measures another build of the program (for example an older one).
    const QString lidora = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(LIDORA_PROGRAM);
    const QString bare = QStringLiteral(BARE_WINDOW_PROGRAM);
    // One unmeasured start of each fills the file cache.
    timeToFirstFrame(lidora, environment);
    timeToFirstFrame(bare, environment);

    std::vector<double> lidoraTimes, bareTimes, ratios, lidoraExits, bareExits, exitRatios;
    for (int i = 0; i < runs; ++i) {
        const auto b = timeToFirstFrame(bare, environment);
        const auto l = timeToFirstFrame(lidora, environment);
        if (!b || !l)
            return 1;
        bareTimes.push_back(b->firstFrame);
        lidoraTimes.push_back(l->firstFrame);
        ratios.push_back(l->firstFrame / b->firstFrame);
        bareExits.push_back(b->exit);
        lidoraExits.push_back(l->exit);
        exitRatios.push_back(l->exit / b->exit);
    }
    std::printf("platform: %s, runs: %d\n", qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default"))), runs);
    std::printf("bare window to first frame: median %.1f ms (min %.1f, max %.1f)\n", median(bareTimes),
                *std::min_element(bareTimes.begin(), bareTimes.end()), *std::max_element(bareTimes.begin(), bareTimes.end()));
    std::printf("Lidora to first frame:      median %.1f ms (min %.1f, max %.1f)\n", median(lidoraTimes),
                *std::min_element(lidoraTimes.begin(), lidoraTimes.end()), *std::max_element(lidoraTimes.begin(), lidoraTimes.end()));
    std::printf("ratio: median of pairs %.2f, of medians %.2f\n", median(ratios), median(lidoraTimes) / median(bareTimes));
    std::printf("whole run (start, first frame, close, exit): bare %.1f ms, Lidora %.1f ms, ratio of pairs %.2f\n",
                median(bareExits), median(lidoraExits), median(exitRatios));
    return 0;
}
