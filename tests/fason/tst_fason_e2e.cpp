// The subcontractor screen against lidora-server with its demo data: who holds material now, and the
// waste of the last 30 days per subcontractor and process.
#include "app/router/app_router.h"
#include "core/config/app_config.h"
#include "core/router/router.h"
#include "core/theme/app_theme.h"
#include "core/widgets/bar_chart.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "features/fason/presentation/pages/subcontractors_page.h"
#include "features/fason/presentation/widgets/open_steps_model.h"
#include "server_process.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace lidora;

// Runs one case against a real server process started once for the class, with the app
// configuration pointed at that server's base URL.
class TestFasonE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void demoDataFigures();

private:
    test::ServerProcess m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
};

void TestFasonE2e::initTestCase()
{
    // A failed start ends the case with the server's own error text.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_config = std::make_unique<test::ScopedConfig>(m_server.baseUrl());
}

void TestFasonE2e::cleanupTestCase()
{
    // Torn down in reverse order: the configuration is dropped before the server stops.
    m_config.reset();
    m_server.stop();
}

void TestFasonE2e::demoDataFigures()
{
    // The theme is applied only when a widget application exists.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        AppTheme::light().apply(*app);
    test::TestScope scope;
    AppConfig config = AppConfig::current();
    // With seven overdue days, the paint step out for ten days is marked "Gecikmiş" and the welder
    // step out for three days is not.
    config.setOverdueDays(7);
    AppConfig::setCurrent(config);
    test::run(authStateProvider().login(m_server.demoEmail(), m_server.demoPassword()));

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AppRouter::router().view());
    window.resize(1280, 720);
    window.show();
    AppRouter::router().go(QStringLiteral("/fasoncular"));
    auto *page = qobject_cast<SubcontractorsPage *>(AppRouter::router().currentPage());
    QVERIFY(page);
    // Waits up to 15 seconds for data to arrive and for the figures to finish computing.
    QVERIFY(test::waitUntil([&] { return page->bodyState() == QLatin1String("data") && !page->isComputing(); }, 15000));

    // The sheet sent to the paint shop ten days ago (late after seven), then the tube at the welder.
    QStringList rows;
    // Column 0's accessible text gives one partner header row followed by its steps: two partners
    // with one step each, four rows.
    for (int row = 0; row < page->openModel()->rowCount(); ++row)
        rows << page->openModel()->index(row, 0).data(Qt::AccessibleTextRole).toString();
    QCOMPARE(rows.size(), 4);
    QVERIFY2(rows.at(0).startsWith(QStringLiteral("CR-0006 - Usta Boya Kaplama, 1 açık sevk · Açıkta: 38 ADET")), qPrintable(rows.at(0)));
    QVERIFY2(rows.at(1).startsWith(QStringLiteral("Gecikmiş, ")) && rows.at(1).contains(QStringLiteral("Sac Levha 2 mm DKP, 38 ADET"))
                 && rows.at(1).contains(QStringLiteral("10 gün")),
             qPrintable(rows.at(1)));
    QVERIFY2(rows.at(2).startsWith(QStringLiteral("CR-0008 - Demir Kaynak Atölyesi, 1 açık sevk · Açıkta: 60 MT")), qPrintable(rows.at(2)));
    QVERIFY2(rows.at(3).contains(QStringLiteral("Paslanmaz Boru Ø25, 60 MT")) && rows.at(3).contains(QStringLiteral("3 gün")),
             qPrintable(rows.at(3)));

    // Receipts of the last 30 days: paint (2 of 97 kg, the sample 0 of 20 kg), CNC (2 of 40 and 10 of 1000 pieces).
    page->tabBar()->setCurrentIndex(SubcontractorsPage::WasteTab);
    QStringList lines;
    const QAbstractItemModel *model = page->wasteTable()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        lines << cells.join(QLatin1Char('|'));
    }
    // Rows follow the pattern partner|process|unit|steps|sent|received|waste|rate, with the rate
    // as waste over sent. For example 2/97 gives "%2,1" and 10/1000 gives "%1", written with dot
    // thousands and a decimal comma.
    QCOMPARE(lines, (QStringList{QStringLiteral("CR-0006 - Usta Boya Kaplama|Numune boyama|KG|1|20|20|0|%0"),
                                 QStringLiteral("CR-0006 - Usta Boya Kaplama|RAL 9005 boya|KG|1|97|95|2|%2,1"),
                                 QStringLiteral("CR-0007 - Hassas CNC İşleme|Lazer kesim, çapak alma|ADET|1|40|38|2|%5"),
                                 QStringLiteral("CR-0007 - Hassas CNC İşleme|Logo baskısı|ADET|1|1.000|990|10|%1")}));
    // Partner rates pool their rows rather than averaging them. Paint is 2/117 and shows "%1,7",
    // and CNC is 12/1040 and shows "%1,2".
    QCOMPARE(page->wasteChart()->accessibleDescription(),
             QStringLiteral("CR-0006 - Usta Boya Kaplama: %1,7; CR-0007 - Hassas CNC İşleme: %1,2"));
}

LIDORA_TEST_MAIN(TestFasonE2e)
#include "tst_fason_e2e.moc"
