// Stock items at scale: 100,000 generated items.
// Measures: the list answer's bytes to records (throughput in MB/s, and its two halves), preparing the
// list for the screen (lower-cased search keys and the order by id), and one keystroke of filtering
// (the shown rows in their order) for typical searches, with and without the other filters.
// Plain timings over several rounds; prints the median and the best of each.
#include "core/config/app_config.h"
#include "core/network/api_helper.h"
#include "core/network/http_response.h"
#include "features/stok/data/services/stock_api_service.h"
#include "features/stok/presentation/widgets/stock_list_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace lidora;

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

struct Stats
{
    double median;
    double best;
};

Stats measure(int rounds, const std::function<void()> &work)
{
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

void print(const char *what, const Stats &stats)
{
    std::printf("%-60s median %9.3f ms   best %9.3f ms\n", what, stats.median, stats.best);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AppConfig::setCurrent(AppConfig(QStringLiteral("https://erp.example.com/api"), QStringLiteral("quenzil.example")));

    const QByteArray body = generateAnswer();
    const double megabytes = body.size() / 1048576.0;
    std::printf("%d stock items, %.1f MB of JSON\n", kRecords, megabytes);
    const HttpResponse response{200, body, "application/json"};

    StockList records;
    const Stats whole = measure(5, [&] {
        records = StockApiService::stockListFromResult(ApiHelper::handleResponse(response, QStringLiteral("x")));
    });
    print("answer bytes -> records (handleResponse + fromJson)", whole);
    std::printf("%-60s median %9.1f MB/s   best %9.1f MB/s\n", "  throughput", megabytes / (whole.median / 1000.0),
                megabytes / (whole.best / 1000.0));
    std::optional<boost::json::value> decoded;
    print("  of which: answer bytes -> JSON value (handleResponse)", measure(5, [&] {
              decoded = ApiHelper::handleResponse(response, QStringLiteral("x"));
          }));
    print("  of which: JSON value -> records (fromJson)", measure(5, [&] { StockApiService::stockListFromResult(decoded); }));
    if (records.size() != kRecords)
        return 1;

    StockSearchIndex index;
    print("prepare list for the screen (search keys + id order)", measure(5, [&] { index.reset(records); }));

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
    return 0;
}
