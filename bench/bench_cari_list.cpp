// Current accounts at scale: 100,000 generated records.
// Measures: the list answer's bytes to records (MB/s), the resident memory of the records, preparing
// the list for the screen (lower-cased search keys and the order by id), one keystroke of filtering
// (the shown rows in their order), the same with a sort per keystroke for comparison, one keystroke
// on the real screen widgets (model reset, the view laying out 100,000 rows and painting the visible
// cards), and the longest pause of the event loop while the list loads through the real HTTP client,
// service and provider from a loopback server.
// Plain timings over several rounds; prints the median, the best and the worst of each.
#include "bench_support.h"

#include "core/config/app_config.h"
#include "core/network/api_helper.h"
#include "core/network/http_client.h"
#include "core/network/http_response.h"
#include "core/network/read_on_pool.h"
#include "core/network/record_reader.h"
#include "core/network/errors.h"
#include "core/state/provider_scope.h"
#include "features/auth/data/services/session_store.h"
#include "features/cari/data/services/cari_api_service.h"
#include "features/cari/presentation/providers/cari_providers.h"
#include "features/cari/presentation/widgets/cari_card_list.h"
#include "features/cari/presentation/widgets/cari_list_model.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <vector>

using namespace lidora;
using bench::measure;
using bench::print;
using bench::Stats;

namespace {

constexpr int kRecords = 100000;

QByteArray generateAnswer()
{
    const char *types[] = {"musteri", "tedarikci", "personel", "diger", "fason"};
    const char *cities[] = {"Konya", "İstanbul", "Ankara", "İzmir", "Bursa", "Kocaeli", "Kayseri"};
    const char *districts[] = {"Selçuklu", "Kadıköy", "Çankaya", "Bornova", "Nilüfer", "Gebze", "Melikgazi"};
    const char *names[] = {"Anadolu Makina", "Işık Tekstil", "Çelik Döküm", "Ege Mobilya", "Kuzey Metal",
                           "Demir Kaplama", "Öz Plastik", "Yıldız Boya"};
    QByteArray out;
    out.reserve(kRecords * 520);
    out += "{\"data\":[";
    for (int i = 1; i <= kRecords; ++i) {
        if (i > 1)
            out += ',';
        const QByteArray n = QByteArray::number(i);
        const QByteArray code = QByteArray::number(i).rightJustified(4, '0');
        out += "{\"id\":" + n + ",\"cari_code\":\"CR-" + code + "\",\"cari_type\":\"" + types[i % 5]
               + "\",\"company_name\":\"" + names[i % 8] + " " + n + " San. ve Tic. Ltd. Şti.\",\"authorized_name\":\"Yetkili "
               + n + "\",\"phone\":\"0532 " + QByteArray::number(1000000 + i) + "\",\"email\":\"info" + n
               + "@firma.com.tr\",\"tax_office\":\"Meram\",\"tax_number\":\"" + QByteArray::number(1000000000LL + i)
               + "\",\"city\":\"" + cities[i % 7] + "\",\"district\":\"" + districts[i % 7]
               + "\",\"address\":\"Organize Sanayi Bölgesi " + n + ". Cadde\",\"notes\":" + (i % 3 ? "null" : "\"Not\"")
               + ",\"is_active\":" + (i % 10 ? "true" : "false")
               + ",\"created_at\":\"2024-03-01T08:00:00.000000Z\",\"updated_at\":\"2024-03-02T08:00:00.000000Z\"}";
    }
    out += "]}";
    return out;
}

// What the list screen does with a long list: its index prepared on the pool, then handed to the model.
QCoro::Task<> prepareAndShow(QList<CariModel> list, CariListModel &model, int &shownLists)
{
    auto prepare = [list] {
        CariSearchIndex index;
        index.reset(list);
        return index;
    };
    CariSearchIndex index = co_await onPool(std::move(prepare));
    model.setIndex(std::move(index));
    ++shownLists;
}

// Loads the list through cariListProvider() against a loopback server, `rounds` times, and gives the
// longest event-loop pause of each load (fetch, reading and the provider's state change). With a
// model, each new list is also prepared and shown as the list screen does it.
Stats loadStalls(const QByteArray &body, int rounds, qsizetype expected, CariListModel *model = nullptr)
{
    int shownLists = 0;
    bench::AnswerServer server(body);
    AppConfig::setCurrent(AppConfig(QStringLiteral("http://127.0.0.1:%1/api").arg(server.port()), QStringLiteral("quenzil.example")));
    SessionStore::instance().set(QStringLiteral("bench-token"), UserModel{QStringLiteral("1"), {}, {}});
    ProviderScope scope;
    CariListNotifier &notifier = cariListProvider();
    QObject watcher;
    QObject::connect(&notifier, &StateNode::changed, &watcher, [&] {
        if (model && notifier.peek().hasData() && !notifier.peek().isLoading())
            prepareAndShow(notifier.peek().value(), *model, shownLists);
    });
    std::vector<double> stalls;
    bench::StallMeter meter;
    for (int round = 0; round < rounds; ++round) {
        const int shownBefore = shownLists;
        meter.start();
        auto load = notifier.load();
        bench::spinUntil([&] {
            return !notifier.peek().isLoading() && (notifier.peek().hasData() || notifier.peek().hasError())
                && (!model || shownLists > shownBefore || notifier.peek().hasError());
        });
        stalls.push_back(meter.stop());
        if (!notifier.peek().hasData() || notifier.peek().value().size() != expected) {
            std::printf("load failed: %s\n", notifier.peek().hasError() ? qPrintable(errorDisplayText(notifier.peek().error())) : "wrong size");
            return {};
        }
    }
    return bench::statsOf(stalls);
}

// The longest event-loop pause while the same answer only travels through HttpClient (no reading).
Stats transferStalls(const QByteArray &body, int rounds)
{
    bench::AnswerServer server(body);
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/api/caris").arg(server.port()));
    std::vector<double> stalls;
    bench::StallMeter meter;
    for (int round = 0; round < rounds; ++round) {
        bool done = false;
        meter.start();
        auto fetch = [&]() -> QCoro::Task<> {
            const HttpResponse response = co_await HttpClient::instance().get(url, HeaderMap{});
            done = response.body.size() == body.size();
            if (!done)
                std::printf("transfer failed: status %d, %lld bytes\n", response.statusCode, static_cast<long long>(response.body.size()));
            done = true;
        };
        auto task = fetch();
        bench::spinUntil([&] { return done; });
        stalls.push_back(meter.stop());
    }
    return bench::statsOf(stalls);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QByteArray body = generateAnswer();
    std::printf("%d current accounts, %.1f MB of JSON\n", kRecords, body.size() / 1048576.0);
    const HttpResponse response{200, body, "application/json"};

    QList<CariModel> records;
    const QString fallback = QStringLiteral("x");
    // The list read last round is freed before each round, as the screens free a list they replace on
    // the pool, away from the reading.
    const auto freeRecords = [&] { records = {}; };
    const Stats read = measure(7, [&] { records = CariApiService::cariListFromResponse(response, fallback); }, freeRecords);
    print("answer bytes -> records (as the service reads)", read);
    std::printf("  throughput: median %.0f MB/s, best %.0f MB/s\n", bench::mbPerSecond(body.size(), read.median),
                bench::mbPerSecond(body.size(), read.best));
    {
        records = {}; // clear() would keep the list's storage, and the new list's would then seem free
        malloc_trim(0);
        const long before = bench::rssKb();
        const double heapBefore = bench::heapInUseMb();
        records = CariApiService::cariListFromResponse(response, fallback);
        malloc_trim(0); // hand the parser's freed memory back, so that what stays is the records
        std::printf("  heap in use by the records: %.1f MB (%.2f x the JSON)\n", bench::heapInUseMb() - heapBefore,
                    (bench::heapInUseMb() - heapBefore) * 1048576.0 / static_cast<double>(body.size()));
        std::printf("  resident memory of the records: %.1f MB (%.2f x the JSON)\n", (bench::rssKb() - before) / 1024.0,
                    (bench::rssKb() - before) * 1024.0 / static_cast<double>(body.size()));
    }
    print("  of which parsing (one thread, a padded copy included)", measure(7, [&] {
              const records::Document document(std::string_view(body.constData(), std::size_t(body.size())));
          }));

    if (records.size() != kRecords)
        return 1;

    CariSearchIndex index;
    print("prepare list for the screen (search keys + id order)", measure(7, [&] { index.reset(records); }));

    // Typing "konya" one letter at a time, then a text that matches nothing, then one that matches all.
    const QStringList keystrokes{"k", "ko", "kon", "kony", "konya", "konya selçuklu", "zzzz", "a"};
    std::vector<double> allKeys;
    for (const QString &text : keystrokes) {
        CariListFilter filter;
        filter.search = text;
        qsizetype shown = 0;
        const Stats stats = measure(15, [&] { shown = index.filter(filter).size(); });
        allKeys.push_back(stats.worst);
        const QByteArray label = "keystroke \"" + text.toUtf8() + "\" (" + QByteArray::number(shown) + " shown)";
        print(label.constData(), stats);
    }
    std::printf("  keystrokes: worst of all %.3f ms\n", *std::max_element(allKeys.begin(), allKeys.end()));
    {
        CariListFilter filter;
        filter.search = QStringLiteral("konya");
        filter.type = CariType::tedarikci;
        filter.activeOnly = true;
        print("keystroke with kind and active-only filters", measure(15, [&] { index.filter(filter); }));
    }
    {
        // For comparison: sorting the shown rows at every keystroke instead of once per list.
        CariListFilter filter;
        filter.search = QStringLiteral("a");
        print("keystroke \"a\" + sorting the shown rows again", measure(15, [&] {
                  QList<int> rows = index.filter(filter);
                  std::sort(rows.begin(), rows.end(), [&](int x, int y) {
                      return index.records()[x].id.value_or(0) > index.records()[y].id.value_or(0);
                  });
              }));
    }

    // The real widgets: one keystroke = new filter, model reset, layout of all rows, paint.
    CariListModel model;
    model.setRecords(records);
    CariListView view;
    view.setModel(&model);
    view.resize(1280, 560);
    view.show();
    QApplication::processEvents();
    int letter = 0;
    const QStringList typed{"k", "ko", "kon", "kony", "konya", "kony", "kon", "ko", "k", ""};
    print("keystroke on the screen (filter + reset + layout + paint)", measure(20, [&] {
              CariListFilter filter;
              filter.search = typed[letter++ % typed.size()];
              model.setFilter(filter);
              view.doItemsLayout();
              view.viewport()->repaint();
          }));
    print("scroll one page on the screen (paint)", measure(20, [&] {
              view.scrollTo(model.index(std::min(model.rowCount() - 1, letter++ * 37 % std::max(1, model.rowCount())), 0));
              view.viewport()->repaint();
          }));

    // The window's view of a load: the longest pause of its event loop while 100,000 records come
    // from a loopback server through HttpClient, CariApiService and the list provider.
    print("longest event-loop pause while the list loads", loadStalls(body, 5, kRecords));
    print("  of which: the answer through HttpClient alone", transferStalls(body, 5));
    CariListModel shownModel;
    print("  the same, the list prepared and shown as the screen does", loadStalls(body, 5, kRecords, &shownModel));
    return 0;
}
