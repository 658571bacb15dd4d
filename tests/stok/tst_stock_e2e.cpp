// One stock item through its whole life against a running lidora-server, using the real services and
// shared containers: create, upload a photo, record an entry, an issue and a count, delete a movement,
// watch the quantity follow every change, remove the photo, delete the item.

#include "core/network/errors.h"
#include "features/auth/data/services/auth_service.h"
#include "features/stok/presentation/providers/stock_movement_providers.h"
#include "features/stok/presentation/providers/stock_providers.h"
#include "server_process.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

using namespace lidora;

class TestStockEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void wholeLife();

private:
    test::ServerProcess m_server;
};

namespace {

double quantityOf(StockListNotifier &list, qint64 id)
{
    const std::optional<StockModel> stock = list.find(id);
    return stock ? stock->quantity : -1;
}

// Downloads a photo address as the picture element would: a plain GET without session headers.
int photoStatus(const QString &url)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
    test::waitUntil([reply] { return reply->isFinished(); }, 10000);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

} // namespace

void TestStockEndToEnd::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

void TestStockEndToEnd::wholeLife()
{
    test::ScopedConfig config(m_server.baseUrl());
    test::TestScope scope;
    test::run(AuthService{}.login(m_server.demoEmail(), m_server.demoPassword()));

    StockListNotifier &list = stockListProvider();
    const StockList before = test::run(list.future());
    StockApiService &service = stockApiServiceProvider();

    // Create: the proposed code is free, and the server's answer decides the stored one.
    const QString proposed = test::run(service.nextStockCode());
    QVERIFY(proposed.startsWith(QStringLiteral("STK-")));
    StockModel stock;
    stock.name = QStringLiteral("Işıklı Çelik Profil");
    stock.unit = QStringLiteral("MT");
    stock.quantity = 10;
    stock.purchasePrice = 12.5;
    stock.salePrice = 20;
    stock.barcode = QStringLiteral("8690001112223");
    stock.description = QStringLiteral("Depo 2, raf 4");
    const StockModel created = test::run(list.create(stock));
    QVERIFY(created.id && *created.id > 0);
    const qint64 id = *created.id;
    QCOMPARE(created.stockCode, proposed);
    QCOMPARE(list.peek().value().size(), before.size() + 1);
    QCOMPARE(quantityOf(list, id), 10.0);
    QVERIFY(!list.find(id)->hasPhoto());

    // Upload a photo: the list then holds a loadable address.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fason_photo_1.jpg"));
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor(0x23, 0x3B, 0x59));
    QVERIFY(picture.save(file, "JPG"));
    test::run(list.uploadPhoto(file, id));
    QVERIFY(list.find(id)->hasPhoto());
    QVERIFY(list.find(id)->photoUrl.startsWith(m_server.origin()));
    QCOMPARE(photoStatus(list.find(id)->photoUrl), 200);

    // Movements: entry, issue, count; the quantity follows each through the shared list.
    StockMovementActionService &actions = stockMovementActionProvider();
    AsyncProvider<StockMovementList> &movements = stockMovementListProvider().get(id);
    test::run(movements.future());
    const qsizetype initialMovements = movements.peek().value().size();
    test::run(actions.createMovement(id, QStringLiteral("in"), 12.5, QStringLiteral("Depoya giriş")));
    QCOMPARE(quantityOf(list, id), 22.5);
    test::run(actions.createMovement(id, QStringLiteral("out"), 2.5, QStringLiteral("Üretime çıkış")));
    QCOMPARE(quantityOf(list, id), 20.0);
    test::run(actions.createMovement(id, QStringLiteral("adjustment"), 18, QStringLiteral("Sayım sonucu 18")));
    QCOMPARE(quantityOf(list, id), 18.0);
    const StockMovementList recorded = test::run(movements.future());
    QCOMPARE(recorded.size(), initialMovements + 3);
    const auto issue = std::find_if(recorded.begin(), recorded.end(), [](const StockMovementModel &m) { return m.type == QLatin1String("out"); });
    QVERIFY(issue != recorded.end() && issue->id);
    QCOMPARE(issue->quantity, 2.5);
    QCOMPARE(issue->stockId, id);
    QCOMPARE(issue->description, QStringLiteral("Üretime çıkış"));

    // A refused movement changes nothing and raises the server's sentence.
    const auto refused = test::runForError(actions.createMovement(id, QStringLiteral("in"), 0, QString()));
    QVERIFY(refused);
    QVERIFY2(cleanedErrorText(refused).contains(QStringLiteral("0’dan büyük")), qPrintable(errorDisplayText(refused)));
    QCOMPARE(quantityOf(list, id), 18.0);

    // Deleting the count recalculates the quantity from the remaining movements: the opening
    // quantity (booked as a movement when the item was created with one), the entry and the issue.
    const auto count = std::find_if(recorded.begin(), recorded.end(),
                                    [](const StockMovementModel &m) { return m.type == QLatin1String("adjustment"); });
    QVERIFY(count != recorded.end() && count->id);
    test::run(actions.deleteMovement(*count->id, id));
    QCOMPARE(test::run(movements.future()).size(), initialMovements + 2);
    QCOMPARE(quantityOf(list, id), (initialMovements == 1 ? 10.0 : 0.0) + 12.5 - 2.5);

    // Activation and photo removal.
    test::run(list.setActive(id, false));
    QVERIFY(!list.find(id)->isActive);
    QCOMPARE(list.find(id)->stockCode, proposed);
    const QString oldPhoto = list.find(id)->photoUrl;
    test::run(list.deletePhoto(id));
    QVERIFY(!list.find(id)->hasPhoto());
    QCOMPARE(photoStatus(oldPhoto), 404);

    // Delete the item: it is gone from the list and from the server.
    test::run(list.remove(id));
    QVERIFY(!list.find(id));
    QCOMPARE(list.peek().value().size(), before.size());
    QVERIFY(!test::run(service.fetchStockById(id)).has_value());
}

LIDORA_TEST_GUILESS_MAIN(TestStockEndToEnd)
#include "tst_stock_e2e.moc"
