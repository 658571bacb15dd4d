// Stock items at scale: 100,000 generated items.
// Measures: the list answer's bytes to records (throughput in MB/s, and its two halves), preparing the
// list for the screen (lower-cased search keys and the order by id), one keystroke of filtering (the
// shown rows in their order) for typical searches, with and without the other filters, and the longest
// pause of the event loop while the list loads through the real HTTP client, service and provider from
// a loopback server: the records alone, the list prepared on the window's thread, and the list
// prepared on the pool and shown as the screen does.
// Plain timings over several rounds; prints the median, the best and the worst of each.
#include "bench_support.h"

#include "core/config/app_config.h"
#include "core/network/api_helper.h"
#include "core/network/record_reader.h"
#include "core/network/errors.h"
#include "core/network/http_response.h"
#include "core/network/read_on_pool.h"
#include "core/state/provider_scope.h"
#include "features/auth/data/services/session_store.h"
#include "features/stok/data/services/stock_api_service.h"
#include "features/stok/presentation/providers/stock_providers.h"
#include "features/stok/presentation/widgets/stock_list_model.h"

#include <QApplication>

#include <cstdio>
#include <vector>

using namespace lidora;
using bench::measure;
using bench::print;
using bench::Stats;

namespace {

constexpr int kRecords = 100000;

QByteArray generateAnswer()
{
    const char *names[] = {"Çelik Profil", "Işıklı Panel", "Alüminyum Levha", "Döküm Gövde", "Plastik Kapak",
                           "Paslanmaz Vida", "Öz Conta", "Yağ Keçesi"};
    const char *units[] = {"ADET", "KG", "MT", "LT"};
    QByteArray out;
    out.reserve(kRecords * 420);
    out += "{\"data\":[";
    for (int i = 1; i <= kRecords; ++i) {
        if (i > 1)
            out += ',';
        const QByteArray n = QByteArray::number(i);
        out += "{\"id\":" + n + ",\"stock_code\":\"STK-" + n.rightJustified(4, '0') + "\",\"name\":\"" + names[i % 8] + " "
               + n + "\",\"unit\":\"" + units[i % 4] + "\",\"quantity\":" + QByteArray::number(i % 977) + "."
               + QByteArray::number(i % 10) + ",\"purchase_price\":\"" + QByteArray::number(10 + i % 90) + ".50\",\"sale_price\":"
               + QByteArray::number(20 + i % 90) + ",\"barcode\":" + (i % 3 ? "\"869" + QByteArray::number(1000000000LL + i) + "\"" : QByteArray("null"))
               + ",\"description\":\"" + (i % 2 ? "Depo " + QByteArray::number(i % 12) + ", raf " + QByteArray::number(i % 40) : QByteArray())
               + "\",\"photo_path\":" + (i % 4 ? "\"stocks/" + n + "/foto.jpg\"" : QByteArray("null"))
               + ",\"photo_url\":" + (i % 4 ? "\"http://localhost:8000/storage/stocks/" + n + "/foto.jpg\"" : QByteArray("null"))
               + ",\"is_active\":" + (i % 10 ? "true" : "false")
               + ",\"created_at\":\"2025-03-01T08:00:00.000000Z\",\"updated_at\":\"2025-03-02T08:00:00.000000Z\"}";
    }
    out += "]}";
    return out;
}

// How a new list reaches the model in a load.
enum class Showing { none, onWindowThread, onPool };

// What the list screen does with a long list: its index prepared on the pool, then handed to the model
// if the list is still the provider's.
QCoro::Task<> prepareAndShow(StockList list, StockListModel &model, StockListNotifier &notifier, int &shownLists)
{
    auto prepare = [list] {
        StockSearchIndex index;
        index.reset(list);
        return index;
    };
    StockSearchIndex index = co_await onPool(std::move(prepare));
    const AsyncValue<StockList> &state = notifier.peek();
    if (!state.hasData() || !state.value().isSharedWith(list))
        co_return;
    model.setIndex(std::move(index));
    ++shownLists;
}

// Loads the list through stockListProvider() against a loopback server, `rounds` times, and gives the
// longest event-loop pause of each load (fetch, reading, the provider's state change and, by
// `showing`, the list prepared for the model).
Stats loadStalls(const QByteArray &body, int rounds, qsizetype expected, Showing showing)
{
    int shownLists = 0;
    bench::AnswerServer server(body);
    AppConfig::setCurrent(AppConfig(QStringLiteral("http://127.0.0.1:%1/api").arg(server.port()), QStringLiteral("quenzil.example")));
    SessionStore::instance().set(QStringLiteral("bench-token"), UserModel{QStringLiteral("1"), {}, {}});
    ProviderScope scope;
    StockListNotifier &notifier = stockListProvider();
    StockListModel model;
    QObject watcher;
    QObject::connect(&notifier, &StateNode::changed, &watcher, [&] {
        if (!notifier.peek().hasData())
            return;
        if (showing == Showing::onWindowThread) {
            model.setRecords(notifier.peek().value());
            ++shownLists;
        } else if (showing == Showing::onPool) {
            prepareAndShow(notifier.peek().value(), model, notifier, shownLists);
        }
    });
    std::vector<double> stalls;
    bench::StallMeter meter;
    for (int round = 0; round < rounds; ++round) {
        const int shownBefore = shownLists;
        meter.start();
        auto load = notifier.load();
        bench::spinUntil([&] {
            const AsyncValue<StockList> &state = notifier.peek();
            return state.hasError() || (state.hasData() && (showing == Showing::none || shownLists > shownBefore));
        });
        stalls.push_back(meter.stop());
        if (!notifier.peek().hasData() || notifier.peek().value().size() != expected
            || (showing != Showing::none && model.totalCount() != expected)) {
            std::printf("load failed: %s\n", notifier.peek().hasError() ? qPrintable(errorDisplayText(notifier.peek().error())) : "wrong size");
            return {};
        }
    }
    return bench::statsOf(stalls);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppConfig::setCurrent(AppConfig(QStringLiteral("https://erp.example.com/api"), QStringLiteral("quenzil.example")));

    const QByteArray body = generateAnswer();
    const double megabytes = body.size() / 1048576.0;
    std::printf("%d stock items, %.1f MB of JSON\n", kRecords, megabytes);
    const HttpResponse response{200, body, "application/json"};

    StockList records;
    auto read = [&] { return StockApiService::stockListFromResponse(response, QStringLiteral("x")); };
    const Stats whole = measure(5, [&] { records = read(); });
    print("answer bytes -> records (as the service reads)", whole);
    std::printf("  throughput: median %.0f MB/s, best %.0f MB/s\n", bench::mbPerSecond(body.size(), whole.median),
                bench::mbPerSecond(body.size(), whole.best));
    {
        records = {};
        malloc_trim(0);
        const long before = bench::rssKb();
        const double heapBefore = bench::heapInUseMb();
        records = read();
        malloc_trim(0); // hand the parser's freed memory back, so that what stays is the records
        std::printf("  heap in use by the records: %.1f MB (%.2f x the JSON)\n", bench::heapInUseMb() - heapBefore,
                    (bench::heapInUseMb() - heapBefore) * 1048576.0 / static_cast<double>(body.size()));
        std::printf("  resident memory of the records: %.1f MB (%.2f x the JSON)\n", (bench::rssKb() - before) / 1024.0,
                    (bench::rssKb() - before) * 1024.0 / static_cast<double>(body.size()));
    }
    if (records.size() != kRecords)
        return 1;

    StockSearchIndex index;
    print("prepare list for the screen (search keys + id order)", measure(7, [&] { index.reset(records); }));

    // Typing a name one letter at a time, a code, a barcode, a unit, then texts matching nothing or all.
    const QStringList keystrokes{"ç", "çe", "çel", "çeli", "çelik", "stk-0420", "8691000", "adet", "raf 3", "zzzz", "a"};
    for (const QString &text : keystrokes) {
        StockListFilter filter;
        filter.query = text;
        qsizetype shown = 0;
        const Stats stats = measure(15, [&] { shown = index.filter(filter).size(); });
        const QByteArray label = "keystroke \"" + text.toUtf8() + "\" (" + QByteArray::number(shown) + " shown)";
        print(label.constData(), stats);
    }
    {
        StockListFilter filter;
        filter.query = QStringLiteral("a");
        filter.activeOnly = true;
        filter.photo = StockPhotoFilter::withoutPhoto;
        qsizetype shown = 0;
        const Stats stats = measure(15, [&] { shown = index.filter(filter).size(); });
        const QByteArray label = "keystroke \"a\", active only, without photo (" + QByteArray::number(shown) + " shown)";
        print(label.constData(), stats);
    }

    // The window's view of a load: the longest pause of its event loop while 100,000 items come from a
    // loopback server through HttpClient, StockApiService and the list provider.
    print("longest event-loop pause while the list loads", loadStalls(body, 5, kRecords, Showing::none));
    print("  the same, the list prepared on the window's thread", loadStalls(body, 5, kRecords, Showing::onWindowThread));
    print("  the same, prepared on the pool and shown as the screen does", loadStalls(body, 5, kRecords, Showing::onPool));
    return 0;
}
