// Subcontractor figures at scale: 100,000 work orders of three route steps each, built as records
// (the list the screens hold), with 300 subcontractors, three units and a dozen route descriptions.
// Measures the open steps per subcontractor and the waste per subcontractor and process over 90 days.
// Plain timings over several rounds; prints the median and the best of each.
#include "features/fason/domain/fason_figures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace lidora;

namespace {

constexpr int kOrders = 100000;
constexpr int kPartners = 300;

WorkOrderList generateOrders(const QDateTime &now)
{
    // Shared texts, as the list reader's text pool shares them across the records of one answer.
    const QStringList units{QStringLiteral("KG"), QStringLiteral("ADET"), QStringLiteral("MT")};
    const QStringList notes{QStringLiteral("Boya"), QStringLiteral("boya"), QStringLiteral("Eloksal"),
                            QStringLiteral("Kumlama\n2 adet çizik"), QStringLiteral("Lazer kesim"), QStringLiteral("Kaynak"),
                            QStringLiteral("Fırın boya, siyah"), QStringLiteral("İŞLEME"), QStringLiteral("işleme"),
                            QStringLiteral("Numune"), QString(), QStringLiteral("Paketleme")};
    QStringList codes;
    QStringList names;
    for (int p = 1; p <= kPartners; ++p) {
        codes << QStringLiteral("CR-%1").arg(p, 4, 10, QLatin1Char('0'));
        names << QStringLiteral("Fason Atölye %1").arg(p);
    }
    const QStringList statuses{QStringLiteral("active"), QStringLiteral("active"), QStringLiteral("completed"),
                               QStringLiteral("cancelled")};
    const QString received = QStringLiteral("received");
    const QString sent = QStringLiteral("sent");
    WorkOrderList orders;
    orders.reserve(kOrders);
    for (int i = 1; i <= kOrders; ++i) {
        WorkOrderModel order;
        order.id = i;
        order.code = QStringLiteral("IE-%1").arg(i);
        order.stockCode = QStringLiteral("STK-%1").arg(i % 5000 + 1);
        order.stockName = QStringLiteral("Alüminyum profil %1").arg(i % 5000 + 1);
        order.unit = units[i % units.size()];
        order.status = statuses[i % statuses.size()];
        for (int s = 1; s <= 3; ++s) {
            WorkOrderStepModel step;
            step.id = qint64(i) * 3 + s;
            step.stepNo = s;
            const int partner = (i + s) % kPartners;
            step.toCariId = partner + 1;
            step.toCariCode = codes[partner];
            step.toCariName = names[partner];
            step.sentQuantity = 100.5;
            step.note = notes[(i + s) % notes.size()];
            // Times spread over the last 200 days, one distinct text per step as the server sends them.
            const QDateTime sentAt = now.addSecs(-((qint64(i) * 7919 + s * 104729) % (200 * 86400)));
            step.sentAt = sentAt.toUTC().toString(Qt::ISODate);
            if (s < 3 || i % 3 == 0) {
                step.receivedQuantity = 99.5;
                step.wasteQuantity = 1;
                step.status = received;
                step.receivedAt = sentAt.addDays(2).toUTC().toString(Qt::ISODate);
            } else {
                step.status = sent;
            }
            order.steps.append(step);
        }
        orders.append(order);
    }
    return orders;
}

struct Stats
{
    double median = 0;
    double best = 0;
};

Stats stats(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples.front()};
}

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Times `run` (which returns its figures); the figures are freed after the clock stops, as the screen
// frees the previous figures only when it shows new ones.
template <typename Run>
auto measure(const char *label, int rounds, Run run)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    decltype(run()) result;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const double c = cpuMs();
        auto figures = run();
        cpu.push_back(cpuMs() - c);
        wall.push_back(timer.nsecsElapsed() / 1e6);
        result = std::move(figures);
    }
    const Stats w = stats(wall);
    std::printf("%-34s median %7.1f ms, best %7.1f ms, CPU median %7.1f ms\n", label, w.median, w.best, stats(cpu).median);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QDateTime now = QDateTime::currentDateTime();
    QElapsedTimer timer;
    timer.start();
    const WorkOrderList orders = generateOrders(now);
    std::printf("generated %d orders x 3 steps in %lld ms\n", kOrders, static_cast<long long>(timer.elapsed()));

    // The floor: one pass that reads a number and a text of every step (memory, not arithmetic).
    const double sink = measure("baseline: one pass over the steps:", 7, [&] {
        double sum = 0;
        for (const WorkOrderModel &order : orders) {
            for (const WorkOrderStepModel &step : order.steps)
                sum += step.sentQuantity + (step.receivedQuantity ? 1 : 0) + step.receivedAt.size() + (step.toCariId ? 1 : 0);
        }
        return sum;
    });
    std::printf("  (%g)\n", sink);

    const fason::OpenFigures open = measure("open steps per subcontractor:", 7, [&] { return fason::openFigures(orders, now, 14); });
    std::printf("  %lld subcontractors, %d open steps, %d overdue\n", static_cast<long long>(open.partners.size()),
                open.stepCount, open.overdueCount);

    const QDate today = now.date();
    fason::WasteFigures waste =
        measure("waste over the last 90 days:", 7, [&] { return fason::wasteFigures(orders, today.addDays(-89), today); });
    std::printf("  %lld rows, %lld subcontractors, %d received steps\n", static_cast<long long>(waste.rows.size()),
                static_cast<long long>(waste.partners.size()), waste.steps);
    waste = measure("waste over all time:", 7, [&] { return fason::wasteFigures(orders, QDate(1970, 1, 1), today); });
    std::printf("  %lld rows, %d received steps\n", static_cast<long long>(waste.rows.size()), waste.steps);
    const fason::AllFigures all =
        measure("both in one pass (a new list):", 7, [&] { return fason::allFigures(orders, now, 14, today.addDays(-29), today); });
    std::printf("  %d open steps, %lld waste rows\n", all.open.stepCount, static_cast<long long>(all.waste.rows.size()));
    // What the screen does with a new list: the two figures at once on two workers of the pool.
    const fason::AllFigures parallel = measure("both on two workers (the screen):", 7, [&] {
        QFuture<fason::OpenFigures> openFuture = QtConcurrent::run([&] { return fason::openFigures(orders, now, 14); });
        QFuture<fason::WasteFigures> wasteFuture =
            QtConcurrent::run([&] { return fason::wasteFigures(orders, today.addDays(-29), today); });
        return fason::AllFigures{openFuture.result(), wasteFuture.result()};
    });
    std::printf("  %d open steps, %lld waste rows\n", parallel.open.stepCount,
                static_cast<long long>(parallel.waste.rows.size()));
    return 0;
}
