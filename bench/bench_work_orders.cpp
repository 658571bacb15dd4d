// Work orders at scale: 100,000 generated orders of three route steps each.
// Measures: the list answer's bytes to records (MB/s), the resident memory of the records, preparing
// the list model, one keystroke of filtering the list (median and worst), the home counters, and the
// longest pause of the event loop while the list loads through the real HTTP client, service and
// provider from a loopback server. Plain timings over several rounds.
#include "bench_support.h"

#include "app/router/home_page.h"
#include "core/config/app_config.h"
#include "core/network/api_helper.h"
#include "core/network/errors.h"
#include "core/network/http_response.h"
#include "core/network/read_on_pool.h"
#include "core/network/record_reader.h"
#include "core/state/provider_scope.h"
#include "features/auth/data/services/session_store.h"
#include "features/malzeme/data/services/work_order_api_service.h"
#include "features/malzeme/presentation/providers/work_order_providers.h"
#include "features/malzeme/presentation/widgets/work_order_list_model.h"

#include <functional>

#include <QApplication>

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <malloc.h>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace lidora;

namespace {

constexpr int kOrders = 100000;

QByteArray generateAnswer()
{
    const char *statuses[] = {"active", "active", "completed", "cancelled"};
    const char *cities[] = {"İstanbul", "Bursa", "Kocaeli", "İzmir", "Ankara"};
    QByteArray out;
    out.reserve(kOrders * 2200);
    out += "{\"data\":[";
    for (int i = 1; i <= kOrders; ++i) {
        if (i > 1)
            out += ',';
        const QByteArray n = QByteArray::number(i);
        const QByteArray stock = QByteArray::number(i % 5000 + 1);
        out += "{\"id\":" + n + ",\"code\":\"IE-" + n + "\",\"stock_id\":" + stock + ",\"created_by\":1,"
               "\"stock\":{\"id\":" + stock + ",\"stock_code\":\"STK-" + stock + "\",\"name\":\"Alüminyum profil " + stock
               + "\",\"barcode\":\"8690" + stock + "\",\"unit\":\"AD\",";
        if (i % 2)
            out += "\"photo_url\":null,\"photo_path\":\"stocks/" + stock + "/photo.jpg\"},";
        else
            out += "\"photo_url\":null,\"photo_path\":null},";
        out += "\"initial_quantity\":" + QByteArray::number(100 + i % 50) + ".5,\"unit\":\"KG\",\"status\":\"";
        out += statuses[i % 4];
        out += "\",\"description\":\"Kaynak ve boya, ";
        out += cities[i % 5];
        out += " deposu\",\"created_at\":\"2024-03-01T08:00:00.000000Z\",\"updated_at\":\"2024-03-02T08:00:00.000000Z\",\"steps\":[";
        for (int s = 1; s <= 3; ++s) {
            if (s > 1)
                out += ',';
            const QByteArray from = QByteArray::number((i + s) % 300 + 1);
            const QByteArray to = QByteArray::number((i + s + 1) % 300 + 1);
            const bool received = s < 3 || i % 3 == 0;
            out += "{\"id\":" + QByteArray::number(i * 3 + s) + ",\"work_order_id\":" + n + ",\"step_no\":"
                   + QByteArray::number(s) + ",\"from_cari_id\":" + from + ",\"to_cari_id\":" + to
                   + ",\"from_cari\":{\"id\":" + from + ",\"cari_code\":\"CR-" + from + "\",\"company_name\":\"Fason Atölye " + from
                   + "\",\"authorized_name\":\"Ali Usta\"},\"to_cari\":{\"id\":" + to + ",\"cari_code\":\"CR-" + to
                   + "\",\"company_name\":\"\",\"authorized_name\":\"Mehmet Demir " + to + "\"},\"carrier_name\":\"Kargo\","
                   "\"sent_quantity\":100.5,\"received_quantity\":" + (received ? QByteArray("99.5") : QByteArray("null"))
                   + ",\"waste_quantity\":" + (received ? QByteArray("1") : QByteArray("0")) + ",\"status\":\""
                   + (received ? "received" : "sent") + "\",\"sent_at\":\"2024-03-01T09:00:00.000000Z\",\"received_at\":"
                   + (received ? QByteArray("\"2024-03-02T09:00:00.000000Z\"") : QByteArray("null"))
                   + ",\"note\":\"Rota notu\",\"photo_path\":null,\"user_id\":1}";
        }
        out += "]}";
    }
    out += "]}";
    return out;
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

// CPU time of this thread in ms: unlike wall time it does not grow when other programs share the cores.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

long rssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// What the list screen does with a long list: its search texts and status column prepared on the
// pool, then handed to the model.
QCoro::Task<> prepareAndShow(WorkOrderList orders, WorkOrderListModel &model, int &shownLists)
{
    auto prepare = [orders] { return WorkOrderListModel::prepare(orders); };
    WorkOrderListModel::Prepared prepared = co_await onPool(std::move(prepare));
    model.setOrders(orders, std::move(prepared));
    ++shownLists;
}

// Loads the list through workOrderListProvider() against a loopback server, `rounds` times, and
// gives the longest event-loop pause of each load. With a model, each new list is also prepared and
// shown as the list screen does it.
bench::Stats loadStalls(const QByteArray &body, int rounds, qsizetype expected, WorkOrderListModel *model = nullptr)
{
    int shownLists = 0;
    bench::AnswerServer server(body);
    AppConfig::setCurrent(AppConfig(QStringLiteral("http://127.0.0.1:%1/api").arg(server.port()), QStringLiteral("quenzil.example")));
    SessionStore::instance().set(QStringLiteral("bench-token"), UserModel{QStringLiteral("1"), {}, {}});
    ProviderScope scope;
    WorkOrderListProvider &provider = workOrderListProvider();
    int finished = 0;
    QObject watcher;
    QObject::connect(&provider, &StateNode::changed, &watcher, [&] {
        const AsyncValue<WorkOrderList> &state = provider.peek();
        if (state.isLoading())
            return;
        if (model && state.hasData())
            prepareAndShow(state.value(), *model, shownLists);
        ++finished;
    });
    std::vector<double> stalls;
    bench::StallMeter meter;
    for (int round = 0; round < rounds; ++round) {
        const int before = finished;
        const int shownBefore = shownLists;
        meter.start();
        if (round == 0)
            provider.value();
        else
            provider.invalidate();
        bench::spinUntil([&] { return finished > before && (!model || shownLists > shownBefore || provider.peek().hasError()); });
        stalls.push_back(meter.stop());
        if (!provider.peek().hasData() || provider.peek().value().size() != expected) {
            std::printf("load failed: %s\n", provider.peek().hasError() ? qPrintable(errorDisplayText(provider.peek().error())) : "wrong size");
            return {};
        }
    }
    return bench::statsOf(stalls);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppConfig::setCurrent(AppConfig(QStringLiteral("https://erp.example.com/api"), QStringLiteral("quenzil.example")));

    QElapsedTimer timer;
    timer.start();
    const QByteArray body = generateAnswer();
    std::printf("generated %d orders x 3 steps: %.1f MB of JSON in %lld ms\n", kOrders, body.size() / 1048576.0,
                static_cast<long long>(timer.elapsed()));
    const HttpResponse response{200, body, "application/json"};
    const long rssBefore = rssKb();
    const double heapBefore = bench::heapInUseMb();

    // 1. Bytes to records.
    std::vector<double> readTimes;
    std::vector<double> readCpu;
    WorkOrderList orders;
    for (int round = 0; round < 3; ++round) {
        orders.clear();
        timer.restart();
        const double cpu = cpuMs();
        orders = WorkOrderApiService::readWorkOrderList(response);
        readCpu.push_back(cpuMs() - cpu);
        readTimes.push_back(timer.nsecsElapsed() / 1e6);
    }
    const Stats read = stats(readTimes);
    std::printf("bytes to records:       median %8.1f ms, best %8.1f ms, CPU median %8.1f ms (%lld records)\n", read.median,
                read.best, stats(readCpu).median, static_cast<long long>(orders.size()));
    std::printf("  throughput: median %.0f MB/s, best %.0f MB/s\n", bench::mbPerSecond(body.size(), read.median),
                bench::mbPerSecond(body.size(), read.best));
    {
        // The part of the reading that one thread does before the rows are shared: parsing the bytes
        // (a padded copy included).
        std::vector<double> parseTimes;
        for (int round = 0; round < 3; ++round) {
            timer.restart();
            const records::Document document(std::string_view(body.constData(), std::size_t(body.size())));
            parseTimes.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("  of which parsing (one thread): median %8.1f ms\n", stats(parseTimes).median);
    }
    malloc_trim(0); // hand the parser's freed memory back, so that what stays is the records
    std::printf("memory of the records:  about %.0f MB (resident growth after reading), %.2f x the JSON\n",
                (rssKb() - rssBefore) / 1024.0, (rssKb() - rssBefore) * 1024.0 / static_cast<double>(body.size()));
    std::printf("  heap in use by the records: %.0f MB, %.2f x the JSON\n", bench::heapInUseMb() - heapBefore,
                (bench::heapInUseMb() - heapBefore) * 1048576.0 / static_cast<double>(body.size()));

    // 2. The list model: preparing the search texts once per list, then keystrokes.
    WorkOrderListModel model;
    {
        std::vector<double> prepare;
        for (int round = 0; round < 5; ++round) {
            WorkOrderListModel fresh;
            timer.restart();
            fresh.setOrders(orders);
            prepare.push_back(timer.nsecsElapsed() / 1e6);
        }
        const Stats prepared = stats(prepare);
        std::printf("list prepared:          median %8.1f ms, best %8.1f ms\n", prepared.median, prepared.best);
    }
    model.setOrders(orders, WorkOrderListModel::prepare(orders)); // as the screen shows a long list

    const QStringList typing{QStringLiteral("k"), QStringLiteral("ka"), QStringLiteral("kay"), QStringLiteral("kayn"),
                             QStringLiteral("cr-12"), QStringLiteral("ie-99999"), QStringLiteral("mehmet demir 17"),
                             QStringLiteral("yok-böyle-bir-şey")};
    std::vector<double> keyTimes;
    std::vector<double> keyCpu;
    QString slowest;
    for (int round = 0; round < 5; ++round) {
        for (const QString &query : typing) {
            const QString status = round % 2 ? QStringLiteral("active") : QStringLiteral("all");
            timer.restart();
            const double cpu = cpuMs();
            model.setFilter(status, query);
            keyCpu.push_back(cpuMs() - cpu);
            keyTimes.push_back(timer.nsecsElapsed() / 1e6);
            if (keyCpu.back() >= *std::max_element(keyCpu.begin(), keyCpu.end()))
                slowest = QStringLiteral("\"%1\" with status %2, %3 rows shown").arg(query, status).arg(model.rowCount());
        }
        model.setFilter(QStringLiteral("all"), QString());
    }
    const Stats key = stats(keyTimes);
    // The CPU time's worst tells a slow keystroke from one the system paused (wall time only).
    std::printf("one keystroke filter:   median %8.2f ms, best %8.2f ms, worst %8.2f ms, CPU median %6.2f ms, CPU worst %6.2f ms (%zu keystrokes)\n",
                key.median, key.best, *std::max_element(keyTimes.begin(), keyTimes.end()), stats(keyCpu).median,
                *std::max_element(keyCpu.begin(), keyCpu.end()), keyTimes.size());
    std::printf("  the slowest in CPU time: %s\n", qPrintable(slowest));

    // 3. Home counters.
    const AsyncValue<WorkOrderList> state = AsyncValue<WorkOrderList>::data(orders);
    std::vector<double> counterTimes;
    home::CounterTexts counters;
    std::vector<double> counterCpu;
    for (int round = 0; round < 10; ++round) {
        timer.restart();
        const double cpu = cpuMs();
        counters = HomePage::countersFor(state);
        counterCpu.push_back(cpuMs() - cpu);
        counterTimes.push_back(timer.nsecsElapsed() / 1e6);
    }
    const Stats count = stats(counterTimes);
    std::printf("home counters:          median %8.2f ms, best %8.2f ms, CPU median %6.2f ms (Aktif %s, Bekleyen %s, Biten %s)\n",
                count.median, count.best, stats(counterCpu).median, qPrintable(counters.active), qPrintable(counters.pending), qPrintable(counters.completed));

    // 4. The window's view of a load: the longest pause of its event loop while 100,000 orders come
    // from a loopback server through HttpClient, WorkOrderApiService and the list provider.
    orders.clear();
    const bench::Stats stalls = loadStalls(body, 5, kOrders);
    std::printf("longest event-loop pause while the list loads: median %8.1f ms, best %8.1f ms, worst %8.1f ms\n",
                stalls.median, stalls.best, stalls.worst);
    WorkOrderListModel shownModel;
    const bench::Stats shownStalls = loadStalls(body, 5, kOrders, &shownModel);
    std::printf("  the same, the list prepared and shown as the screen does: median %8.1f ms, best %8.1f ms, worst %8.1f ms\n",
                shownStalls.median, shownStalls.best, shownStalls.worst);
    return 0;
}
