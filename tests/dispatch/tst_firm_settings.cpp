// The settings screen shows the firm's name and address and the overdue threshold from the
// configuration file, read-only and as plain text, with a note on where they come from.
#include "core/config/app_config.h"
#include "core/theme/app_theme.h"
#include "core/widgets/info_note.h"
#include "dispatch_support.h"
#include "features/settings/presentation/pages/settings_page.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace lidora;

class TestFirmSettings : public QObject
{
    Q_OBJECT

private slots:
    // Applies the light theme once for the whole case, before any data row runs, so every row's
    // snapshot is taken with the same palette.
    void initTestCase() { AppTheme::light().apply(*qApp); }
    void shownFromTheConfiguration_data();
    void shownFromTheConfiguration();
};

// There are three rows. "set" expects the values back unchanged. "missing" expects the placeholder
// text in place of blank fields. "markup stays text" expects tag-like input to be shown literally.
void TestFirmSettings::shownFromTheConfiguration_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("shownAddress");
    QTest::newRow("set") << "Orvessa Metal A.Ş." << "OSB 4. Cadde No: 12, Nilüfer / Bursa" << 21
                         << "Orvessa Metal A.Ş." << "OSB 4. Cadde No: 12, Nilüfer / Bursa";
    // Empty name and address must both show "Tanımlanmamış". Days use
    // AppConfig::defaultOverdueDays, so the third check expects that number.
    QTest::newRow("missing") << "" << "" << AppConfig::defaultOverdueDays << "Tanımlanmamış" << "Tanımlanmamış";
    QTest::newRow("markup stays text") << "<b>Kalın</b> & Ort." << "Satır<br>İki" << 5 << "<b>Kalın</b> & Ort."
                                       << "Satır<br>İki";
}

void TestFirmSettings::shownFromTheConfiguration()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(int, days);
    QFETCH(QString, shownName);
    QFETCH(QString, shownAddress);
    // The scoped configuration comes first, so the AppConfig copied below is the one it set up.
    // The page is built only after setCurrent, so it shows the values written here.
    test::ScopedConfig scoped(QStringLiteral("http://127.0.0.1:9/api"));
    // Copies the current configuration and changes only the firm and the days before storing it
    // back. Every other setting from the scoped configuration stays as it was.
    AppConfig config = AppConfig::current();
    config.setFirm(name, address);
    config.setOverdueDays(days);
    AppConfig::setCurrent(config);
    test::TestScope scope;

    SettingsPage page;
    // The page is given a fixed size so its snapshot is comparable, and it is shown because the
    // checks below require visible widgets.
    page.resize(1280, 720);
    page.show();
    // Each row names the child to find, the label expected in its accessible name and the value
    // text expected. The days are expected as the bare number, e.g. 21 gives "21".
    const struct
    {
        const char *object;
        QString label;
        QString value;
    } rows[] = {
        {"firmName", QStringLiteral("Firma Adı"), shownName},
        {"firmAddress", QStringLiteral("Adres"), shownAddress},
        {"overdueDays", QStringLiteral("Geciken gün"), QString::number(days)},
    };
    for (const auto &row : rows) {
        auto *widget = page.findChild<QWidget *>(QLatin1String(row.object));
        QVERIFY2(widget && widget->isVisible(), row.object);
        // The accessible name joins label and value, e.g. "Geciken gün: 21" for the "set" row.
        QCOMPARE(widget->accessibleName(), row.label + QStringLiteral(": ") + row.value);
        auto *value = widget->findChild<QLabel *>(QStringLiteral("configValue"));
        QVERIFY(value);
        QCOMPARE(value->text(), row.value);
        // text() returns the raw string whatever the format. This format check is therefore what
        // catches "<b>Kalın</b>" being rendered as bold.
        QCOMPARE(value->textFormat(), Qt::PlainText);
        // Read-only: nothing to type into.
        QVERIFY(widget->findChildren<QLineEdit *>().isEmpty());
    }
    auto *note = page.findChild<InfoNote *>(QStringLiteral("firmConfigNote"));
    QVERIFY(note && note->isVisible());
    QVERIFY(note->text().contains(QStringLiteral("yapılandırma dosyasından")));
    // The snapshot name comes from the data tag with spaces made underscores, e.g.
    // "settings_firm_markup_stays_text".
    test::snap(&page, QStringLiteral("settings_firm_") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
}

LIDORA_TEST_MAIN(TestFirmSettings)
#include "tst_firm_settings.moc"
