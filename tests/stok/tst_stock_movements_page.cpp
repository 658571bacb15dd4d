// Stock movements: the dialog's refusals as a table, the keyed movement lists and the action service
// (refreshes only after success), and the screen driven with QTest against a fake back-end.

#include "core/widgets/busy_button.h"
#include "core/widgets/card_list_view.h"
#include "core/widgets/labelled_fields.h"
#include "features/stok/presentation/pages/stock_movements_page.h"
#include "features/stok/presentation/providers/stock_movement_providers.h"
#include "features/stok/presentation/providers/stock_providers.h"
#include "features/stok/presentation/widgets/stock_movement_dialog.h"
#include "features/stok/presentation/widgets/stock_movement_list.h"
#include "stock_screen_fixture.h"
#include "test_main.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

using namespace lidora;
using test::ScriptedResponse;

// Each test gets a new fixture (in init) with a fake back-end and a window. Screens are opened
// through the router, as the app does.
class TestStockMovementsPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void refusals_data();
    void refusals();
    void dialogTexts_data();
    void dialogTexts();
    void recordEntryWithDecimalComma();
    void refusedQuantitySendsNothing_data();
    void refusedQuantitySendsNothing();
    void countToZeroIsRecorded();
    void recordingShowsThatItRuns();
    void errorOffersOneRetry();
    void rejectedIssueRefreshesNothing();
    void deleteMovement_data();
    void deleteMovement();
    void movementWithoutIdCannotBeDeleted();
    void keptListIsNotFetchedAgain();
    void emptyAndErrorStates();

private:
    // Opens the movements route for the stock and returns only once its movement list has finished
    // its first load.
    StockMovementsPage *openMovements(qint64 stockId);
    // Presses the page button with the given object name and waits until the movement dialog is
    // visible. It returns null if the dialog does not show.
    StockMovementDialog *openDialog(const char *buttonName);
    // Fills in the movement dialog opened by the given button, then presses save. It does not wait
    // for the result.
    void record(const char *buttonName, const QString &quantity, const QString &description = QString());

    // Owns the fake back-end, the window and the stock data. It is rebuilt in init and destroyed
    // in cleanup.
    std::unique_ptr<test::StockScreenFixture> m_f;
};

void TestStockMovementsPage::initTestCase()
{
    // The accessible texts below include local times: 06:07Z shows as 09:07 only in this zone.
    qputenv("TZ", "Europe/Istanbul");
    tzset();
    test::CariScreenFixture::applyTheme();
}

void TestStockMovementsPage::init()
{
    m_f = std::make_unique<test::StockScreenFixture>();
    // Every test works on stock 4, "STK-0004" "Vida", added to the fake back-end before any screen
    // opens.
    m_f->stocks->add(test::stockJson(4, QStringLiteral("STK-0004"), QStringLiteral("Vida"), 0));
}

void TestStockMovementsPage::cleanup()
{
    // Destroys the fixture after each test, so the next init starts from a new one.
    m_f.reset();
}

StockMovementsPage *TestStockMovementsPage::openMovements(qint64 stockId)
{
    // The route is "/stok/<id>/hareketler"; for stock 4, "/stok/4/hareketler".
    m_f->open(QStringLiteral("/stok/%1/hareketler").arg(stockId));
    auto *page = m_f->page<StockMovementsPage>();
    // The movement list provider is keyed by stock id. Waiting until it stops loading covers both
    // success and failure, so callers see the end state.
    test::waitUntil([&] { return !stockMovementListProvider().get(stockId).peek().isLoading(); });
    return page;
}

StockMovementDialog *TestStockMovementsPage::openDialog(const char *buttonName)
{
    QTest::mouseClick(m_f->page<StockMovementsPage>()->findChild<QPushButton *>(QLatin1String(buttonName)), Qt::LeftButton);
    // The dialog is found by its object name "stockMovementDialog".
    return m_f->waitForVisible<StockMovementDialog>(QStringLiteral("stockMovementDialog"));
}

void TestStockMovementsPage::record(const char *buttonName, const QString &quantity, const QString &description)
{
    StockMovementDialog *dialog = openDialog(buttonName);
    QVERIFY(dialog);
    // The quantity is typed key by key, so the field's own input handling runs.
    QTest::keyClicks(dialog->quantityField()->lineEdit(), quantity);
    dialog->descriptionField()->lineEdit()->insert(description); // QTest types Latin-1 only
    // Save is found by its object name "movementSave" inside the dialog.
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("movementSave")), Qt::LeftButton);
}

void TestStockMovementsPage::refusals_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("outcome"); // the quantity, or the refusal
    const QString invalid = QStringLiteral("Geçerli bir miktar giriniz.");
    const QString zero = QStringLiteral("Giriş/çıkış miktarı 0’dan büyük olmalı.");
    // The same checks run for all three movement types. Only a quantity of zero is treated
    // differently, per type.
    for (const char *type : {"in", "out", "adjustment"}) {
        // Surrounding spaces are trimmed and the comma is read as a decimal point, so " 12,5 "
        // gives 12.5.
        QTest::addRow("%s comma", type) << type << " 12,5 " << "12.5";
        QTest::addRow("%s negative", type) << type << "-1" << invalid;
        QTest::addRow("%s letters", type) << type << "on" << invalid;
        QTest::addRow("%s empty", type) << type << "" << invalid;
        QTest::addRow("%s infinity", type) << type << "inf" << invalid;
        QTest::addRow("%s not a number", type) << type << "nan" << invalid;
    }
    // Entry and issue refuse zero, whether written "0" or "0,0", with their own message.
    QTest::newRow("entry of 0") << "in" << "0" << zero;
    QTest::newRow("issue of 0,0") << "out" << "0,0" << zero;
    // A count sets the new amount, so zero is accepted. QString::number(0.0) gives "0", the
    // expected text.
    QTest::newRow("count to 0") << "adjustment" << "0" << "0";
}

void TestStockMovementsPage::refusals()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(QString, outcome);
    // The reader returns either the accepted quantity or the refusal text to show. The test
    // compares whichever it got.
    const std::variant<double, QString> result = readMovementQuantity(type, text);
    if (const double *quantity = std::get_if<double>(&result))
        QCOMPARE(QString::number(*quantity), outcome);
    else
        QCOMPARE(std::get<QString>(result), outcome);
}

void TestStockMovementsPage::dialogTexts_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("descriptionHint");
    QTest::newRow("in") << "in" << "Stok Girişi" << "Miktar" << "Örn: 10" << "Örn: Depoya giriş";
    QTest::newRow("out") << "out" << "Stok Çıkışı" << "Miktar" << "Örn: 10" << "Örn: Üretime çıkış";
    // Only the count dialog labels its field as the new amount and uses a count example in its
    // hints.
    QTest::newRow("adjustment") << "adjustment" << "Sayım / Düzeltme" << "Yeni Stok Miktarı" << "Örn: 125" << "Örn: Sayım sonucu 125";
}

void TestStockMovementsPage::dialogTexts()
{
    QFETCH(QString, type);
    QFETCH(QString, title);
    QFETCH(QString, label);
    QFETCH(QString, hint);
    QFETCH(QString, descriptionHint);
    StockMovementDialog dialog(type);
    QCOMPARE(dialog.windowTitle(), title);
    QCOMPARE(dialog.quantityField()->label(), label);
    QCOMPARE(dialog.quantityField()->lineEdit()->placeholderText(), hint);
    QCOMPARE(dialog.descriptionField()->label(), QStringLiteral("Açıklama"));
    QCOMPARE(dialog.descriptionField()->lineEdit()->placeholderText(), descriptionHint);
}

void TestStockMovementsPage::recordEntryWithDecimalComma()
{
    StockListNotifier &stocks = stockListProvider();
    // The stock list is loaded before the movement is recorded, so the test can later see that
    // list take the server's new quantity.
    stocks.value();
    openMovements(4);
    auto *page = m_f->page<StockMovementsPage>();
    // Stock 4 starts with no movements.
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("movementsMessage"))->text(), QStringLiteral("Henüz hareket yok"));
    // The description has spaces around it, to show they are trimmed before sending.
    record("entryButton", QStringLiteral("12,5"), QStringLiteral("  Depoya giriş "));
    QVERIFY(test::waitUntil([&] { return m_f->messageText() == QStringLiteral("Stok Girişi kaydedildi."); }));
    const auto post = std::find_if(m_f->server->requests().begin(), m_f->server->requests().end(),
                                   [](const auto &r) { return r.method == "POST"; });
    QCOMPARE(post->path, QStringLiteral("/api/stocks/4/movements"));
    // The body carries the type, the quantity read from "12,5", and the trimmed description. The
    // serializer writes 12.5 as 1.25E1.
    QCOMPARE(post->body, QByteArray(R"({"type":"in","quantity":1.25E1,"description":"Depoya giriş"})"));
    // Both lists followed: the movement is listed and the item's quantity is the server's new one.
    QVERIFY(test::waitUntil([&] { return page->model()->rowCount() == 1; }));
    QCOMPARE(stockMovementTitle(page->model()->movementAt(0)), QStringLiteral("Giriş: + 12.5"));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("movementsFooter"))->text(), QStringLiteral("Toplam 1 hareket"));
    // The row's accessible text joins the title, the description, the date and the time, with the
    // time shown in Istanbul time.
    QCOMPARE(page->model()->data(page->model()->index(0, 0), Qt::AccessibleTextRole).toString(),
             QStringLiteral("Giriş: + 12.5, Depoya giriş, 05.03.2025 09:07"));
    // The stock list must be refreshed after the movement, and item 4 must then carry the quantity
    // 12.5.
    QVERIFY(test::waitUntil([&] { return stocks.peek().hasData() && stocks.find(4) && stocks.find(4)->quantity == 12.5; }));
    // The screen names its item at the top, with the quantity after the movement.
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("movementItemTitle"))->text(), QStringLiteral("STK-0004 · Vida"));
    QVERIFY(test::waitUntil([&] {
        return page->findChild<QLabel *>(QStringLiteral("movementItemQuantity"))->text() == QStringLiteral("Mevcut miktar: 12.5 ADET");
    }));
    // Stores an image of the screen under this name.
    m_f->snap(QStringLiteral("stock_movements"));
}

void TestStockMovementsPage::refusedQuantitySendsNothing_data()
{
    QTest::addColumn<QByteArray>("buttonName");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("message");
    // Each row presses a different button with a quantity its type refuses, and gives the message
    // expected.
    QTest::newRow("entry of 0") << QByteArray("entryButton") << "0" << "Giriş/çıkış miktarı 0’dan büyük olmalı.";
    QTest::newRow("negative issue") << QByteArray("issueButton") << "-3" << "Geçerli bir miktar giriniz.";
    QTest::newRow("count of letters") << QByteArray("countButton") << "yirmi" << "Geçerli bir miktar giriniz.";
}

void TestStockMovementsPage::refusedQuantitySendsNothing()
{
    QFETCH(QByteArray, buttonName);
    QFETCH(QString, quantity);
    QFETCH(QString, message);
    openMovements(4);
    record(buttonName.constData(), quantity);
    QVERIFY(test::waitUntil([&] { return !m_f->messageText().isEmpty(); }));
    QCOMPARE(m_f->messageText(), message);
    // A refused quantity must not reach the server: no POST is sent for stock 4.
    QCOMPARE(m_f->stocks->count("POST", QStringLiteral("/api/stocks/4/movements")), 0);
}

namespace {

// Notes the states a button passes through while an action runs.
class EnabledWatch : public QObject
{
public:
    // The filter stays on the watched widget for the watch's lifetime. The watch must not outlive
    // that widget.
    explicit EnabledWatch(QWidget *watched)
    {
        watched->installEventFilter(this);
    }
    // Counts how many times the widget became disabled.
    int disabledTimes = 0;
    // Called at the moment the widget becomes disabled, that is, while the action is still
    // running.
    std::function<void()> whenDisabled;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only changes that leave the widget disabled are counted. Re-enabling is ignored.
        if (event->type() == QEvent::EnabledChange && !static_cast<QWidget *>(watched)->isEnabled()) {
            ++disabledTimes;
            if (whenDisabled)
                whenDisabled();
        }
        // Returning false lets the event reach the button as usual.
        return false;
    }
};

} // namespace

// While a movement is recorded, its button shows that it runs and the others wait: a second press
// opens nothing and sends nothing. Afterwards every button works again.
void TestStockMovementsPage::recordingShowsThatItRuns()
{
    // The stock list is loaded, so recording a movement also has a list to refresh.
    stockListProvider().value();
    openMovements(4);
    auto *page = m_f->page<StockMovementsPage>();
    auto *entry = page->findChild<BusyButton *>(QStringLiteral("entryButton"));
    auto *issue = page->findChild<BusyButton *>(QStringLiteral("issueButton"));
    // The issue button is watched: it must be disabled while the entry is recorded.
    EnabledWatch watch(issue);
    bool entryBusyMeanwhile = false;
    // These presses happen while the action runs, which is the moment the page must ignore them.
    watch.whenDisabled = [&] {
        entryBusyMeanwhile = entry->isBusy();
        issue->click(); // ignored: nothing opens
        // Calling the page directly must not open a second dialog either.
        page->openMovementDialog(QStringLiteral("out"));
    };
    record("entryButton", QStringLiteral("3"));
    QVERIFY(test::waitUntil([&] { return m_f->messageText() == QStringLiteral("Stok Girişi kaydedildi."); }));
    // A single disabled phase shows that the buttons stayed disabled through the whole action and
    // were not toggled.
    QCOMPARE(watch.disabledTimes, 1);
    QVERIFY(entryBusyMeanwhile);
    // The entry dialog has closed and no issue dialog was opened by the presses above.
    QVERIFY(!m_f->window->findChild<StockMovementDialog *>(QStringLiteral("stockMovementDialog"))
             || !m_f->window->findChild<StockMovementDialog *>(QStringLiteral("stockMovementDialog"))->isVisible());
    // Only the entry was sent: exactly one POST.
    QCOMPARE(m_f->stocks->count("POST", QStringLiteral("/api/stocks/4/movements")), 1);
    QVERIFY(issue->isEnabled());
    QVERIFY(!entry->isBusy());
}

// A failed movement list offers "Tekrar Dene"; one press is one request, however often it is pressed.
void TestStockMovementsPage::errorOffersOneRetry()
{
    m_f->server->on("GET", QStringLiteral("/api/stocks/9/movements"), ScriptedResponse::json(200, R"({"data": {"items": []}})"));
    // The reply succeeds, but its body has a shape the movement reader refuses (see
    // emptyAndErrorStates), so the list ends in its error state.
    openMovements(9);
    auto *page = m_f->page<StockMovementsPage>();
    QVERIFY(test::waitUntil([&] {
        return page->findChild<QLabel *>(QStringLiteral("movementsMessage"))->text().startsWith(QLatin1String("Hata: "));
    }));
    auto *retry = page->findChild<BusyButton *>(QStringLiteral("retryButton"));
    QVERIFY(retry && retry->isVisible());
    QCOMPARE(QAccessible::queryAccessibleInterface(retry)->text(QAccessible::Name), QStringLiteral("Tekrar Dene"));
    // Requests are counted from here, so only those caused by the retry button are measured.
    const int before = m_f->server->requestCount();
    retry->click();
    // The second press lands while the first retry is running and must be ignored.
    retry->click();
    QVERIFY(test::waitUntil([&] { return m_f->server->requestCount() > before; }));
    // The wait gives a second request time to show up, if one were sent.
    QTest::qWait(60);
    QCOMPARE(m_f->server->requestCount(), before + 1);
    QVERIFY(test::waitUntil([&] { return retry->isVisible() && retry->isEnabled(); })); // failed again: asks again
}

void TestStockMovementsPage::countToZeroIsRecorded()
{
    openMovements(4);
    record("countButton", QStringLiteral("0"));
    QVERIFY(test::waitUntil([&] { return m_f->messageText() == QStringLiteral("Sayım / Düzeltme kaydedildi."); }));
    QCOMPARE(m_f->stocks->count("POST", QStringLiteral("/api/stocks/4/movements")), 1);
}

void TestStockMovementsPage::rejectedIssueRefreshesNothing()
{
    openMovements(4);
    // The request counts taken before the issue are the baseline. A refresh after the refusal
    // would raise them.
    const int listFetches = m_f->stocks->count("GET", QStringLiteral("/api/stocks/4/movements"));
    const int stockFetches = m_f->stocks->count("GET", QStringLiteral("/api/stocks"));
    // The next reply from the fake back-end is a 422 with a message. The message text is what the
    // page must show.
    m_f->server->enqueue(ScriptedResponse::json(422, R"({"message":"Stok yetersiz."})"));
    record("issueButton", QStringLiteral("5"));
    QVERIFY(test::waitUntil([&] { return !m_f->messageText().isEmpty(); }));
    QCOMPARE(m_f->messageText(), QStringLiteral("Stok yetersiz."));
    // A short wait, so that any refresh started after the failure would have been counted.
    QTest::qWait(30);
    QCOMPARE(m_f->stocks->count("GET", QStringLiteral("/api/stocks/4/movements")), listFetches);
    QCOMPARE(m_f->stocks->count("GET", QStringLiteral("/api/stocks")), stockFetches);
}

void TestStockMovementsPage::deleteMovement_data()
{
    QTest::addColumn<QString>("how");
    // Each row reaches the same delete action by another way: the card's delete area, the Delete
    // key, the accessible action, or the row's context menu.
    QTest::newRow("button") << QStringLiteral("button");
    QTest::newRow("Delete key") << QStringLiteral("key");
    QTest::newRow("screen reader action") << QStringLiteral("accessible");
    QTest::newRow("row menu") << QStringLiteral("menu");
}

// The delete button of a movement, and the same action from the keyboard, the row's menu and a
// screen reader ("Hareketi Sil"), ask first and then delete.
void TestStockMovementsPage::deleteMovement()
{
    QFETCH(QString, how);
    // Movement 11 is added to stock 4's list on the fake back-end before the screen opens.
    m_f->stocks->addMovement(4, {{"id", 11}, {"stock_id", 4}, {"type", "in"}, {"quantity", 5}, {"description", ""},
                                 {"created_at", "2025-03-05T06:07:00Z"}});
    openMovements(4);
    auto *page = m_f->page<StockMovementsPage>();
    QCOMPARE(page->model()->rowCount(), 1);
    auto *list = page->findChild<CardListView *>(QStringLiteral("movementList"));
    QVERIFY(list);
    const QModelIndex first = page->model()->index(0, 0);
    // The row's rectangle in the view. The delete area and the menu position are computed from it.
    const QRect item = list->visualRect(first);
    if (how == QLatin1String("button")) {
        // Clicks the centre of the card's delete area, as the card delegate lays it out.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, StockMovementCardDelegate::deleteRect(item).center());
    } else if (how == QLatin1String("key")) {
        list->setFocus();
        list->setCurrentIndex(first);
        // The Delete key acts on the current row, so that row is selected and the view is focused
        // first.
        QTest::keyClick(list, Qt::Key_Delete);
    } else if (how == QLatin1String("accessible")) {
        QAccessibleInterface *row = QAccessible::queryAccessibleInterface(list)->child(0);
        QVERIFY(row);
        const QStringList actions = row->actionInterface()->actionNames();
        QVERIFY2(actions.contains(QStringLiteral("Hareketi Sil")), qPrintable(actions.join(',')));
        // The row must not offer a toggle action, only the delete action.
        QVERIFY2(!actions.contains(QAccessibleActionInterface::toggleAction()), qPrintable(actions.join(',')));
        row->actionInterface()->doAction(QStringLiteral("Hareketi Sil"));
    } else {
        list->setFocus();
        list->setCurrentIndex(first);
        // A menu opened from the keyboard, placed at the row's centre.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, item.center(), list->viewport()->mapToGlobal(item.center()));
        QCoreApplication::sendEvent(list, &event);
        auto *menu = m_f->waitForVisible<QMenu>(QStringLiteral("cardRowMenu"));
        QVERIFY(menu);
        QStringList labels;
        for (QAction *action : menu->actions())
            labels << action->text();
        // The row's menu offers exactly one entry, the delete action.
        QCOMPARE(labels, QStringList{QStringLiteral("Hareketi Sil")});
        menu->actions().constFirst()->trigger();
        menu->close();
    }
    QDialog *dialog = m_f->waitForDialog();
    QVERIFY(dialog);
    // Every way shows the same confirmation text before anything is deleted.
    QVERIFY(test::CariScreenFixture::dialogTexts(dialog).contains(
        QStringLiteral("Bu stok hareketi silinecek ve stok miktarı yeniden hesaplanacak.")));
    // Confirms the dialog. Only after that is the DELETE request sent.
    m_f->answer(dialog, true);
    QVERIFY(test::waitUntil([&] { return m_f->messageText() == QLatin1String("Stok hareketi silindi."); }));
    // Exactly one DELETE goes to the movement's own path, built from stock 4 and id 11.
    QCOMPARE(m_f->stocks->count("DELETE", QStringLiteral("/api/stocks/4/movements/11")), 1);
    QVERIFY(test::waitUntil([&] {
        // Once the movement is deleted, the list reloads and is empty again.
        return page->findChild<QLabel *>(QStringLiteral("movementsMessage"))->text() == QStringLiteral("Henüz hareket yok");
    }));
}

void TestStockMovementsPage::movementWithoutIdCannotBeDeleted()
{
    // Without an id the movement has no path to delete. An empty created_at checks how a missing
    // date is shown.
    m_f->stocks->addMovement(4, {{"stock_id", 4}, {"type", "transfer"}, {"quantity", 4}, {"created_at", ""}});
    openMovements(4);
    auto *page = m_f->page<StockMovementsPage>();
    QCOMPARE(page->model()->rowCount(), 1);
    const StockMovementModel &movement = page->model()->movementAt(0);
    // A movement without an id cannot be deleted, as far as the list model is concerned.
    QVERIFY(!StockMovementListModel::canDelete(movement));
    // A missing description shows "Açıklama yok", and the unreadable date shows "-" for both date
    // and time.
    QCOMPARE(page->model()->data(page->model()->index(0, 0), Qt::AccessibleTextRole).toString(),
             QStringLiteral("transfer: ? 4.0, Açıklama yok, - -"));
    auto *list = page->findChild<CardListView *>(QStringLiteral("movementList"));
    // Clicks where the delete area would be. Nothing must open.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      StockMovementCardDelegate::deleteRect(list->visualRect(page->model()->index(0, 0))).center());
    // Nor through the keyboard, the row's menu or a screen reader.
    list->setFocus();
    list->setCurrentIndex(page->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Delete);
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(list)->child(0);
    QVERIFY(!row->actionInterface()->actionNames().contains(QStringLiteral("Hareketi Sil")));
    // Asking for the delete action, or for the row's menu, through the accessible interface must
    // also do nothing.
    row->actionInterface()->doAction(QStringLiteral("Hareketi Sil"));
    row->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    // A short wait, so that a dialog or menu opened late would be seen.
    QTest::qWait(50);
    QVERIFY(!m_f->window->findChild<QDialog *>(QStringLiteral("confirmDialog")));
    const QList<QMenu *> menus = list->findChildren<QMenu *>();
    QVERIFY(std::none_of(menus.begin(), menus.end(), [](QMenu *menu) { return menu->isVisible(); }));
}

void TestStockMovementsPage::keptListIsNotFetchedAgain()
{
    openMovements(4);
    // Leaving the screen keeps the stock's movement list in the provider.
    AppRouter::router().go(QStringLiteral("/"));
    openMovements(4);
    // Coming back uses the kept list, so only one GET was ever sent.
    QCOMPARE(m_f->stocks->count("GET", QStringLiteral("/api/stocks/4/movements")), 1);
}

void TestStockMovementsPage::emptyAndErrorStates()
{
    // A success status whose body the movement reader refuses.
    m_f->server->on("GET", QStringLiteral("/api/stocks/9/movements"), ScriptedResponse::json(200, R"({"data": {"items": []}})"));
    openMovements(9);
    QVERIFY(test::waitUntil([&] {
        return m_f->page<StockMovementsPage>()->findChild<QLabel *>(QStringLiteral("movementsMessage"))->text().startsWith(
            QLatin1String("Hata: "));
    }));
    // The error message shows the reader's exception text after the "Hata: " prefix.
    QCOMPARE(m_f->page<StockMovementsPage>()->findChild<QLabel *>(QStringLiteral("movementsMessage"))->text(),
             QStringLiteral("Hata: Exception: Stok hareketleri formatı beklenenden farklı geldi."));
}

LIDORA_TEST_MAIN(TestStockMovementsPage)
#include "tst_stock_movements_page.moc"
