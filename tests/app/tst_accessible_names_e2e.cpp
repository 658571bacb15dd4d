// Every screen against lidora-server with its demo data, as a screen reader sees it: each control the
// user can reach (buttons, icon buttons, cards, fields, lists, switches) has a name. A control without
// one is read out as "button" or "edit" and cannot be found by automated checks either.

#include "app/router/app_router.h"
#include "core/config/app_config.h"
#include "core/network/http_client.h"
#include "core/router/router.h"
#include "core/utils/json.h"
#include "core/widgets/spinner.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "server_process.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace lidora;

namespace {

// The controls a user can reach with the mouse or the keyboard.
bool isControl(QWidget *widget)
{
    if (qobject_cast<QTextEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget))
        return widget->focusPolicy() != Qt::NoFocus; // read-only text shown as text is not a control
    return qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
           || qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
           || qobject_cast<QAbstractItemView *>(widget) || qobject_cast<QAbstractSlider *>(widget)
           || qobject_cast<QTabBar *>(widget);
}

// What a screen reader would call `widget`.
QString spokenName(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name).trimmed() : QString();
}

// The visible controls below `root` that have no spoken name, each as "Class objectName".
QStringList namelessControls(QWidget *root)
{
    QStringList nameless;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisible() || !isControl(widget))
            continue;
        // A scroll area's scroll bars take no focus; screen readers announce them by their role.
        if (qobject_cast<QScrollBar *>(widget))
            continue;
        // A line edit inside a spin box or combo box speaks through its owner.
        if (qobject_cast<QLineEdit *>(widget)
            && (qobject_cast<QAbstractSpinBox *>(widget->parentWidget()) || qobject_cast<QComboBox *>(widget->parentWidget())))
            continue;
        if (spokenName(widget).isEmpty())
            nameless << QStringLiteral("%1 \"%2\" in %3 \"%4\"")
                            .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                                 QString::fromLatin1(widget->parentWidget()->metaObject()->className()),
                                 widget->parentWidget()->objectName());
    }
    return nameless;
}

// The id of the first record of a list answer of the server.
qint64 firstId(const QString &path)
{
    const HttpResponse answer = test::run(HttpClient::instance().get(AppConfig::current().endpoint(path),
                                                                      authServiceProvider().authHeadersNow()));
    if (answer.statusCode != 200)
        return 0;
    const boost::json::value body = json::parse(answer.body);
    const boost::json::value *list = &body;
    while (list->is_object() && list->as_object().contains("data"))
        list = &list->as_object().at("data");
    if (!list->is_array() || list->as_array().empty())
        return 0;
    return list->as_array().front().as_object().at("id").to_number<qint64>();
}

} // namespace

class TestAccessibleNamesE2e : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void signedOutScreens_data();
    void signedOutScreens();
    void everyScreenNamesItsControls();

private:
    // Opens `location` in a window of the program's size and waits until its content has loaded.
    void showScreen(const QString &location);

    test::ServerProcess m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
};

void TestAccessibleNamesE2e::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_config = std::make_unique<test::ScopedConfig>(m_server.baseUrl());
}

void TestAccessibleNamesE2e::cleanupTestCase()
{
    m_config.reset();
    m_server.stop();
}

void TestAccessibleNamesE2e::showScreen(const QString &location)
{
    AppRouter::router().go(location);
    QWidget *page = AppRouter::router().currentPage();
    QVERIFY(page);
    // Loaded: no spinner turns any more (lists, details and forms show one while they load).
    const bool settled = test::waitUntil([page] {
        const QList<Spinner *> spinners = page->findChildren<Spinner *>();
        return std::none_of(spinners.begin(), spinners.end(), [](Spinner *spinner) { return spinner->isVisible(); });
    }, 15000);
    QVERIFY2(settled, qPrintable(location));
    QTest::qWait(50); // the last answer's widgets are laid out and shown
}

void TestAccessibleNamesE2e::signedOutScreens_data()
{
    QTest::addColumn<QString>("location");
    QTest::newRow("sign-in") << QStringLiteral("/login");
}

void TestAccessibleNamesE2e::signedOutScreens()
{
    QFETCH(QString, location);
    test::TestScope scope;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AppRouter::router().view());
    window.resize(1280, 720);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    showScreen(location);
    const QStringList nameless = namelessControls(&window);
    QVERIFY2(nameless.isEmpty(), qPrintable(location + QStringLiteral(": ") + nameless.join(QStringLiteral(", "))));
}

void TestAccessibleNamesE2e::everyScreenNamesItsControls()
{
    test::TestScope scope;
    test::run(authStateProvider().login(m_server.demoEmail(), m_server.demoPassword()));
    QVERIFY(authServiceProvider().hasActiveSession());
    const qint64 cari = firstId(QStringLiteral("/caris"));
    const qint64 stock = firstId(QStringLiteral("/stocks"));
    const qint64 order = firstId(QStringLiteral("/work-orders"));
    QVERIFY2(cari > 0 && stock > 0 && order > 0, "the demo data holds accounts, stock items and work orders");

    const QStringList locations{
        QStringLiteral("/"),
        QStringLiteral("/profil"),
        QStringLiteral("/profil/sifre-degistir"),
        QStringLiteral("/cari"),
        QStringLiteral("/cari/yeni"),
        QStringLiteral("/cari/%1").arg(cari),
        QStringLiteral("/cari/%1/duzenle").arg(cari),
        QStringLiteral("/stok"),
        QStringLiteral("/stok/yeni"),
        QStringLiteral("/stok/barkod-oku"),
        QStringLiteral("/stok/%1").arg(stock),
        QStringLiteral("/stok/%1/duzenle").arg(stock),
        QStringLiteral("/stok/%1/hareketler").arg(stock),
        QStringLiteral("/malzeme"),
        QStringLiteral("/malzeme/yeni"),
        QStringLiteral("/malzeme/%1").arg(order),
        QStringLiteral("/malzeme/%1/rota-yeni").arg(order),
        QStringLiteral("/fasoncular"),
        QStringLiteral("/raporlar"),
        QStringLiteral("/ayarlar"),
    };

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AppRouter::router().view());
    window.resize(1280, 720);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStringList failures;
    for (const QString &location : locations) {
        showScreen(location);
        if (QTest::currentTestFailed())
            return;
        const QStringList nameless = namelessControls(&window);
        if (!nameless.isEmpty())
            failures << location + QStringLiteral(": ") + nameless.join(QStringLiteral(", "));
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

LIDORA_TEST_MAIN(TestAccessibleNamesE2e)
#include "tst_accessible_names_e2e.moc"
