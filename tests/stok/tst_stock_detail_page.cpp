// The stock detail screen against a fake back-end: what it shows (with and without a photo, empty
// texts), the photo upload chained through the source sheet, the camera and the confirmation, the
// photo removal, the activation change, deletion, and failures reported without losing the item.

#include "core/services/photo_service.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/section_card.h"
#include "core/widgets/status_badge.h"
#include "features/stok/presentation/pages/stock_detail_page.h"
#include "features/stok/presentation/providers/stock_providers.h"
#include "features/stok/presentation/widgets/stock_photo_widgets.h"
#include "stock_screen_fixture.h"
#include "test_main.h"

#include <QImage>
#include <QTemporaryDir>
#include <QToolButton>

using namespace lidora;
using test::ScriptedResponse;

namespace {

// A camera that "takes" a prepared picture file, or nothing when `cancel` is set.
class FakeCamera : public PhotoCamera
{
public:
    // Keeps the picture path that init() prepares with pictureFile(); takePicture hands this same
    // path back on every call that is not cancelled.
    explicit FakeCamera(QString path)
        : m_path(std::move(path))
    {
    }
    // The call counter rises before the cancel check, so a cancelled call still counts as reaching
    // the camera; a cancelled call yields std::nullopt instead of a path.
    QCoro::Task<std::optional<QString>> takePicture(QWidget *) override
    {
        ++calls;
        if (cancel)
            co_return std::nullopt;
        co_return m_path;
    }
    // Read at each takePicture call, so setting it after construction, as
    // cancellingTheChainSendsNothing does for its camera row, applies to the next picture.
    bool cancel = false;
    int calls = 0;

private:
    QString m_path;
};

} // namespace

// Every test function gets a fresh fixture and camera from init() and drops both in cleanup(), so
// fake records, scripted responses and camera state do not carry over between tests.
class TestStockDetailPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    // The camera is detached from the PhotoService singleton before the fixture goes, so the
    // singleton does not keep this test's camera into the next one.
    void cleanup();

    void showsTheItem();
    void emptyTexts();
    void unknownIdShowsNotFound();
    void failedListOffersOneRetry();
    void uploadPhotoFlow();
    void cancellingTheChainSendsNothing_data();
    void cancellingTheChainSendsNothing();
    void failedUploadIsReported();
    void removePhotoFlow();
    void activationToggles();
    void failedActivationKeepsTheItem();
    void deleteGoesToList();
    void failedDeleteIsReported();

private:
    StockDetailPage *openDetail(qint64 id);
    QString rowValue(const QString &label) const;
    QPushButton *button(const char *name) const;
    QString pictureFile();

    std::unique_ptr<test::StockScreenFixture> m_f;
    // Shared because PhotoService::setCamera receives it while the test keeps its own handle to
    // flip cancel.
    std::shared_ptr<FakeCamera> m_camera;
    // Lives as long as the test object, so the picture file stays on disk for every test; each
    // init() writes camera.jpg again.
    QTemporaryDir m_dir;
};

void TestStockDetailPage::initTestCase()
{
    test::CariScreenFixture::applyTheme();
}

void TestStockDetailPage::init()
{
    // The fixture is built before the camera is installed, and the camera before any page is
    // opened.
    m_f = std::make_unique<test::StockScreenFixture>();
    m_camera = std::make_shared<FakeCamera>(pictureFile());
    PhotoService::instance().setCamera(m_camera);
}

void TestStockDetailPage::cleanup()
{
    PhotoService::instance().setCamera(nullptr);
    m_f.reset();
}

QString TestStockDetailPage::pictureFile()
{
    const QString path = m_dir.filePath(QStringLiteral("camera.jpg"));
    // A small solid 64x48 image is enough for the upload chain; the result of save is not checked,
    // so a failed write would only show up later in the flow.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path, "JPG");
    return path;
}

StockDetailPage *TestStockDetailPage::openDetail(qint64 id)
{
    // Routes by path, for example id 4 opens "/stok/4".
    m_f->open(QStringLiteral("/stok/%1").arg(id));
    auto *page = m_f->page<StockDetailPage>();
    // Waits for at least one GET of the stock list and for the list provider to hold a value. The
    // result is ignored, so when the list never loads, as in failedListOffersOneRetry, the wait
    // just ends and the test goes on to its own checks.
    test::waitUntil([&] { return m_f->stocks->count("GET", QStringLiteral("/api/stocks")) > 0 && stockListProvider().peek().hasValue(); });
    // Gives queued events a short turn so the page can render from the loaded list before the
    // assertions read it.
    QTest::qWait(10);
    return page;
}

QString TestStockDetailPage::rowValue(const QString &label) const
{
    // Searches every DetailRow under the page on each call and returns the first whose label
    // matches.
    for (DetailRow *row : m_f->page<StockDetailPage>()->findChildren<DetailRow *>()) {
        if (row->label() == label)
            return row->value();
    }
    // A sentinel distinct from an empty value, so a missing row cannot pass for a row whose value
    // is empty, as emptyTexts expects for "Ürün Adı".
    return QStringLiteral("<no row>");
}

QPushButton *TestStockDetailPage::button(const char *name) const
{
    // Looks the button up by object name; it yields nullptr when no such button exists, and the
    // callers dereference it directly.
    return m_f->page<StockDetailPage>()->findChild<QPushButton *>(QLatin1String(name));
}

void TestStockDetailPage::showsTheItem()
{
    // Quantity 10 with unit "MT" must render as "10.0 MT". The sale price is not set here, so the
    // expected 12.50 comes from what stockJson fills in.
    auto &record = m_f->stocks->add(test::stockJson(4, QStringLiteral("STK-0004"), QStringLiteral("Çelik Profil"), 10));
    record["unit"] = "MT";
    record["barcode"] = "869";
    record["description"] = "Depo 2";
    // 0.125 is exactly representable in binary, so this is a true half and the rounding rule alone
    // decides "0.13".
    record["purchase_price"] = 0.125;
    openDetail(4);
    auto *page = m_f->page<StockDetailPage>();
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("stockName"))->text(), QStringLiteral("Çelik Profil"));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("stockCode"))->text(), QStringLiteral("STK-0004"));
    QCOMPARE(rowValue(QStringLiteral("Miktar")), QStringLiteral("10.0 MT"));
    QCOMPARE(rowValue(QStringLiteral("Alış Fiyatı")), QStringLiteral("0.13")); // halves away from zero
    QCOMPARE(rowValue(QStringLiteral("Satış Fiyatı")), QStringLiteral("12.50"));
    QCOMPARE(rowValue(QStringLiteral("Barkod")), QStringLiteral("869"));
    QCOMPARE(rowValue(QStringLiteral("Not")), QStringLiteral("Depo 2"));
    // stockJson's default record is active, so the badge is active and the toggle offers "Pasif
    // Yap".
    QVERIFY(page->findChild<StatusBadge *>()->isActiveBadge());
    QCOMPARE(button("activeButton")->text(), QStringLiteral("Pasif Yap"));
    // No photo: the stand-in and "Fotoğraf Ekle", no removal.
    QVERIFY(page->findChild<StockNoPhotoBox *>());
    QVERIFY(!page->findChild<StockPhotoCard *>());
    QCOMPARE(button("photoButton")->text(), QStringLiteral("Fotoğraf Ekle"));
    QVERIFY(button("deletePhotoButton")->isHidden());
    m_f->snap(QStringLiteral("stock_detail"));
}

void TestStockDetailPage::emptyTexts()
{
    // An empty name shows "-" in the header but an empty value in the "Ürün Adı" row; absent
    // barcode and note both show "-".
    auto &record = m_f->stocks->add(test::stockJson(5, QStringLiteral("STK-0005"), QString()));
    // A photo path of only spaces counts as no photo, so the no-photo box is shown.
    record["photo_path"] = "   ";
    openDetail(5);
    auto *page = m_f->page<StockDetailPage>();
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("stockName"))->text(), QStringLiteral("-"));
    QCOMPARE(rowValue(QStringLiteral("Ürün Adı")), QString());
    QCOMPARE(rowValue(QStringLiteral("Barkod")), QStringLiteral("-"));
    QCOMPARE(rowValue(QStringLiteral("Not")), QStringLiteral("-"));
    QVERIFY(page->findChild<StockNoPhotoBox *>());
}

void TestStockDetailPage::unknownIdShowsNotFound()
{
    m_f->stocks->add(test::stockJson(1, QStringLiteral("STK-0001"), QStringLiteral("Vida")));
    // Another item exists, so the list loads successfully and id 77 yields "not found" rather than
    // an error.
    openDetail(77);
    auto *message = m_f->page<StockDetailPage>()->findChild<QLabel *>(QStringLiteral("detailMessage"));
    QVERIFY(message->isVisible());
    QCOMPARE(message->text(), QStringLiteral("Kayıt bulunamadı."));
    // The top bar still works.
    QVERIFY(m_f->page<StockDetailPage>()->findChild<QToolButton *>(QStringLiteral("topBarBack"))->isEnabled());
}

// A list that could not be read shows the error with "Tekrar Dene"; one press is one request.
void TestStockDetailPage::failedListOffersOneRetry()
{
    m_f->stocks->add(test::stockJson(3, QStringLiteral("STK-0003"), QStringLiteral("Vida")));
    // Scripted responses are served ahead of the fake back-end; the twelfth one answers the first
    // manual retry, and once they are used up the fake stock data answers.
    for (int attempt = 0; attempt < 12; ++attempt) // the first load and its ten retries, then one more
        m_f->server->enqueue(ScriptedResponse::json(500, R"({"message":"Sunucu hatası"})"));
    openDetail(3);
    auto *page = m_f->page<StockDetailPage>();
    auto *message = page->findChild<QLabel *>(QStringLiteral("detailMessage"));
    // The long timeout leaves room for the automatic retries to run through before the error
    // appears.
    QVERIFY(test::waitUntil([&] { return message->isVisible() && message->text().startsWith(QLatin1String("Hata: ")); }, 15000));
    auto *retry = page->findChild<BusyButton *>(QStringLiteral("retryButton"));
    QVERIFY(retry && retry->isVisible());
    const int before = m_f->server->requestCount();
    QTest::mouseClick(retry, Qt::LeftButton);
    // The second click lands while the first retry is still in flight; only one request may
    // result.
    QTest::mouseClick(retry, Qt::LeftButton);
    // Waits until the request went out and the button is shown and enabled again, meaning that
    // retry failed on the twelfth scripted 500.
    QVERIFY(test::waitUntil([&] { return m_f->server->requestCount() > before && retry->isVisible() && retry->isEnabled(); }));
    // The short pause lets any late duplicate request arrive before the count is checked.
    QTest::qWait(50);
    QCOMPARE(m_f->server->requestCount(), before + 1);
    QTest::mouseClick(retry, Qt::LeftButton); // the back-end answers again
    QVERIFY(test::waitUntil([&] { return rowValue(QStringLiteral("Stok Kodu")) == QLatin1String("STK-0003"); }));
    QVERIFY(!message->isVisible());
}

// The chain runs photo button, source sheet, camera choice, FakeCamera's file, confirmation with
// "Yükle", then one multipart POST, a success message and a fresh list read that brings the photo
// address.
void TestStockDetailPage::uploadPhotoFlow()
{
    m_f->stocks->add(test::stockJson(3, QStringLiteral("STK-0003"), QStringLiteral("Vida")));
    openDetail(3);
    QTest::mouseClick(button("photoButton"), Qt::LeftButton);
    auto *camera = m_f->waitForVisible<QAbstractButton>(QStringLiteral("photoSourceCamera"));
    QVERIFY(camera);
    QTest::mouseClick(camera, Qt::LeftButton);
    auto *confirm = m_f->waitForVisible<QAbstractButton>(QStringLiteral("photoConfirmAccept"));
    QVERIFY(confirm);
    QCOMPARE(confirm->text(), QStringLiteral("Yükle"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return m_f->messageText() == QStringLiteral("Fotoğraf başarıyla yüklendi."); }));
    QCOMPARE(m_f->stocks->count("POST", QStringLiteral("/api/stocks/3/photo")), 1);
    // The POST count checked just above guarantees this search finds the upload request.
    const auto upload = std::find_if(m_f->server->requests().begin(), m_f->server->requests().end(),
                                     [](const auto &r) { return r.path == QLatin1String("/api/stocks/3/photo"); });
    QCOMPARE(upload->multipartParts().size(), 1);
    QCOMPARE(upload->multipartParts()[0].name, QStringLiteral("photo"));
    // The list was fetched again and the card shows the new photo.
    auto *page = m_f->page<StockDetailPage>();
    QVERIFY(test::waitUntil([&] { return page->findChild<StockPhotoCard *>() != nullptr; }));
    QVERIFY(page->findChild<StockPhotoCard *>()->photoUrl().endsWith(QLatin1String("/storage/stocks/3/photo-1.jpg")));
    QCOMPARE(button("photoButton")->text(), QStringLiteral("Fotoğrafı Değiştir"));
    QVERIFY(!button("deletePhotoButton")->isHidden());
    // After success the progress dialog either never existed or is hidden.
    QVERIFY(!m_f->window->findChild<UploadProgressDialog *>() || !m_f->window->findChild<UploadProgressDialog *>()->isVisible());
}

void TestStockDetailPage::cancellingTheChainSendsNothing_data()
{
    QTest::addColumn<int>("step"); // 0: close the source sheet, 1: cancel the camera, 2: refuse the picture
    QTest::newRow("source sheet") << 0;
    QTest::newRow("camera") << 1;
    QTest::newRow("confirmation") << 2;
}

void TestStockDetailPage::cancellingTheChainSendsNothing()
{
    QFETCH(int, step);
    m_f->stocks->add(test::stockJson(3, QStringLiteral("STK-0003"), QStringLiteral("Vida")));
    openDetail(3);
    // Only the camera row makes FakeCamera return nothing; the other rows get the picture.
    m_camera->cancel = step == 1;
    QTest::mouseClick(button("photoButton"), Qt::LeftButton);
    auto *camera = m_f->waitForVisible<QAbstractButton>(QStringLiteral("photoSourceCamera"));
    QVERIFY(camera);
    if (step == 0) {
        // Escape on a button of the source sheet closes the sheet without choosing a source.
        QTest::keyClick(camera, Qt::Key_Escape);
    } else {
        QTest::mouseClick(camera, Qt::LeftButton);
        if (step == 2) {
            // "photoConfirmAgain" turns the picture down instead of uploading it.
            auto *again = m_f->waitForVisible<QAbstractButton>(QStringLiteral("photoConfirmAgain"));
            QVERIFY(again);
            QTest::mouseClick(again, Qt::LeftButton);
        }
    }
    // The photo button being enabled again marks the end of the abandoned chain; the pause then
    // catches any late POST.
    QVERIFY(test::waitUntil([&] { return button("photoButton")->isEnabled(); }));
    QTest::qWait(50);
    QCOMPARE(m_f->stocks->count("POST", QStringLiteral("/api/stocks/3/photo")), 0);
    QCOMPARE(m_f->messageText(), QString());
}

void TestStockDetailPage::failedUploadIsReported()
{
    m_f->stocks->add(test::stockJson(3, QStringLiteral("STK-0003"), QStringLiteral("Vida")));
    openDetail(3);
    // Enqueued after the list has loaded, so the upload is the request that receives it. The empty
    // body leaves no server sentence, and the page shows its own text with the code, as the
    // expected message shows.
    m_f->server->enqueue(ScriptedResponse::json(413, ""));
    QTest::mouseClick(button("photoButton"), Qt::LeftButton);
    QTest::mouseClick(m_f->waitForVisible<QAbstractButton>(QStringLiteral("photoSourceCamera")), Qt::LeftButton);
    QTest::mouseClick(m_f->waitForVisible<QAbstractButton>(QStringLiteral("photoConfirmAccept")), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return !m_f->messageText().isEmpty(); }));
    QCOMPARE(m_f->messageText(), QStringLiteral("Fotoğraf yüklenemedi: Exception: Fotoğraf yüklenemedi. (Kod: 413)"));
    // The item keeps its no-photo state and the photo button is usable again after the failure.
    QVERIFY(m_f->page<StockDetailPage>()->findChild<StockNoPhotoBox *>());
    QVERIFY(button("photoButton")->isEnabled());
}

void TestStockDetailPage::removePhotoFlow()
{
    // Quantity 1, active, with a stored photo path, so the page opens with a photo card and
    // "Fotoğrafı Değiştir".
    m_f->stocks->add(test::stockJson(6, QStringLiteral("STK-0006"), QStringLiteral("Somun"), 1, true, QStringLiteral("stocks/6/a.jpg")));
    openDetail(6);
    auto *page = m_f->page<StockDetailPage>();
    QVERIFY(page->findChild<StockPhotoCard *>());
    QCOMPARE(button("photoButton")->text(), QStringLiteral("Fotoğrafı Değiştir"));
    m_f->snap(QStringLiteral("stock_detail_photo"));

    // Refused once, then removed.
    QTest::mouseClick(button("deletePhotoButton"), Qt::LeftButton);
    QDialog *dialog = m_f->waitForDialog();
    QVERIFY(test::CariScreenFixture::dialogTexts(dialog).contains(QStringLiteral("Bu stoğa ait fotoğraf silinecek.")));
    // Turning the dialog down must send no DELETE at all.
    m_f->answer(dialog, false);
    QTest::qWait(30);
    QCOMPARE(m_f->stocks->count("DELETE", QStringLiteral("/api/stocks/6/photo")), 0);

    // With a JSON message, the server's sentence is shown verbatim and the photo card stays in
    // place.
    m_f->server->enqueue(ScriptedResponse::json(401, R"({"message":"Oturum geçersiz."})"));
    QTest::mouseClick(button("deletePhotoButton"), Qt::LeftButton);
    m_f->answer(m_f->waitForDialog(), true);
    QVERIFY(test::waitUntil([&] { return !m_f->messageText().isEmpty(); }));
    QCOMPARE(m_f->messageText(), QStringLiteral("Oturum geçersiz."));
    QVERIFY(page->findChild<StockPhotoCard *>()); // unchanged
    // Also rules out the page sending a POST to the photo delete address.
    QCOMPARE(m_f->stocks->count("POST", QStringLiteral("/api/stocks/6/photo/delete")), 0);

    // No scripted response is left, so this third attempt reaches the fake back-end and succeeds.
    QTest::mouseClick(button("deletePhotoButton"), Qt::LeftButton);
    m_f->answer(m_f->waitForDialog(), true);
    QVERIFY(test::waitUntil([&] { return m_f->messageText() == QStringLiteral("Fotoğraf silindi."); }));
    QVERIFY(test::waitUntil([&] { return page->findChild<StockNoPhotoBox *>() != nullptr; }));
    QVERIFY(button("deletePhotoButton")->isHidden());
}

void TestStockDetailPage::activationToggles()
{
    m_f->stocks->add(test::stockJson(2, QStringLiteral("STK-0002"), QStringLiteral("Pul")));
    openDetail(2);
    QTest::mouseClick(button("activeButton"), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return button("activeButton")->text() == QLatin1String("Aktif Yap"); }));
    QVERIFY(!m_f->page<StockDetailPage>()->findChild<StatusBadge *>()->isActiveBadge());
    // openDetail only issues GETs, so the first POST recorded is the activation update.
    const auto &update = *std::find_if(m_f->server->requests().begin(), m_f->server->requests().end(),
                                       [](const auto &r) { return r.method == "POST"; });
    QCOMPARE(update.path, QStringLiteral("/api/stocks/2"));
    // The update resends the record with its stock code and ends with is_active set to false.
    QVERIFY(update.body.contains(R"("stock_code":"STK-0002")"));
    QVERIFY(update.body.endsWith(R"("is_active":false})"));
    // A successful toggle shows no message.
    QCOMPARE(m_f->messageText(), QString());
}

void TestStockDetailPage::failedActivationKeepsTheItem()
{
    m_f->stocks->add(test::stockJson(2, QStringLiteral("STK-0002"), QStringLiteral("Pul")));
    openDetail(2);
    m_f->server->enqueue(ScriptedResponse::json(500, R"({"message":"Güncellenemedi, tekrar deneyin."})"));
    QTest::mouseClick(button("activeButton"), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return !m_f->messageText().isEmpty(); }));
    QCOMPARE(m_f->messageText(), QStringLiteral("Güncellenemedi, tekrar deneyin."));
    // After the failed update the label still offers "Pasif Yap" and the button is enabled again,
    // so the item's old state is kept.
    QCOMPARE(button("activeButton")->text(), QStringLiteral("Pasif Yap"));
    QVERIFY(button("activeButton")->isEnabled());
}

void TestStockDetailPage::deleteGoesToList()
{
    m_f->stocks->add(test::stockJson(8, QStringLiteral("STK-0008"), QStringLiteral("Rondela")));
    openDetail(8);
    QTest::mouseClick(button("deleteButton"), Qt::LeftButton);
    QDialog *dialog = m_f->waitForDialog();
    // The confirmation names the item by its name.
    QVERIFY(test::CariScreenFixture::dialogTexts(dialog).contains(QStringLiteral("Rondela kaydı silinecek.")));
    m_f->answer(dialog, true);
    // After the confirmed delete the page navigates to the stock list, and the record is gone from
    // the fake back-end.
    QVERIFY(test::waitUntil([&] { return m_f->location() == QLatin1String("/stok"); }));
    QCOMPARE(m_f->stocks->count("DELETE", QStringLiteral("/api/stocks/8")), 1);
    QVERIFY(!m_f->stocks->find(8));
}

void TestStockDetailPage::failedDeleteIsReported()
{
    m_f->stocks->add(test::stockJson(8, QStringLiteral("STK-0008"), QStringLiteral("Rondela")));
    openDetail(8);
    m_f->server->enqueue(ScriptedResponse::json(409, R"({"message":"Bu stok iş emrinde kullanılıyor."})"));
    QTest::mouseClick(button("deleteButton"), Qt::LeftButton);
    m_f->answer(m_f->waitForDialog(), true);
    QVERIFY(test::waitUntil([&] { return !m_f->messageText().isEmpty(); }));
    QCOMPARE(m_f->messageText(), QStringLiteral("Bu stok iş emrinde kullanılıyor."));
    // A refused delete keeps the user on the detail route with the item still shown.
    QCOMPARE(m_f->location(), QStringLiteral("/stok/8"));
    QCOMPARE(m_f->page<StockDetailPage>()->findChild<QLabel *>(QStringLiteral("stockName"))->text(), QStringLiteral("Rondela"));
}

// The test class is declared in this .cpp with Q_OBJECT, so its moc output is included right after
// the entry macro.
LIDORA_TEST_MAIN(TestStockDetailPage)
#include "tst_stock_detail_page.moc"
