// Every screen against lidora-server with its demo data, as a screen reader sees it: each control the
// user can reach (buttons, icon buttons, cards, fields, lists, switches) has a name. A control without
// one is read out as "button" or "edit" and cannot be found by automated checks either. And the whole
// tree can be walked, with requests for children that are not (or no longer) there, while screens
// change under the walk, without ending the program.

#include "app/router/app_router.h"
#include "core/config/app_config.h"
#include "core/network/http_client.h"
#include "core/router/router.h"
#include "core/utils/json.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/spinner.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "demo_records.h"
#include "server_process.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace lidora;
using test::answerOf;
using test::buttonNamed;
using test::firstId;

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

// True when assistive technology is not offered the widget at all (a decorative icon).
bool hiddenFromScreenReaders(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible && accessible->state().invisible;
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
        if (!widget->isVisible() || !isControl(widget) || hiddenFromScreenReaders(widget))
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

// An active work order of the demo data with a route step on its way, and that step's number.
std::pair<qint64, int> receivableStep()
{
    const boost::json::value orders = answerOf(QStringLiteral("/work-orders"));
    if (!orders.is_array())
        return {0, 0};
    for (const boost::json::value &listed : orders.as_array()) {
        const qint64 id = listed.as_object().at("id").to_number<qint64>();
        const boost::json::value order = answerOf(QStringLiteral("/work-orders/%1").arg(id));
        if (!order.is_object() || json::text(order.as_object().at("status")) != QLatin1String("active")
            || !order.as_object().contains("steps"))
            continue;
        for (const boost::json::value &step : order.as_object().at("steps").as_array()) {
            if (json::text(step.as_object().at("status")) == QLatin1String("sent"))
                return {id, int(step.as_object().at("step_no").to_number<qint64>())};
        }
    }
    return {0, 0};
}

// Closes what a row opened: dialogs are cancelled, an overlay is dismissed with Escape.
void closeOpenedWindows()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
            dialog->reject();
    }
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (ModalOverlay *overlay : top->findChildren<ModalOverlay *>()) {
            if (overlay->isVisible())
                QTest::keyClick(overlay, Qt::Key_Escape);
        }
    }
}

// Reads every node below `node` as a screen reader's tree walk does, and asks each for children that
// are not there: before the first, at the count and beyond it. Notes where such a request was
// answered with a child.
void probeTree(QAccessibleInterface *node, const QString &where, QStringList &failures, int depth = 0)
{
    if (!node || !node->isValid() || depth > 80)
        return;
    (void)node->text(QAccessible::Name);
    (void)node->role();
    (void)node->state();
    (void)node->rect();
    (void)node->parent();
    if (QAccessibleActionInterface *actions = node->actionInterface())
        (void)actions->actionNames();
    const int count = node->childCount();
    for (int index : {-1, count, count + 1}) {
        if (node->child(index))
            failures << QStringLiteral("%1: %2 child(%3) of %4").arg(where, node->text(QAccessible::Name)).arg(index).arg(count);
    }
    (void)node->childAt(-30000, -30000);
    for (int i = 0; i < count; ++i)
        probeTree(node->child(i), where, failures, depth + 1);
}

// Every node below `node` with children, by id, with the number of children it had.
void rememberTree(QAccessibleInterface *node, QHash<QAccessible::Id, int> &seen, int depth = 0)
{
    if (!node || !node->isValid() || depth > 80)
        return;
    const int count = node->childCount();
    if (count > 0)
        seen.insert(QAccessible::uniqueId(node), count);
    for (int i = 0; i < count; ++i)
        rememberTree(node->child(i), seen, depth + 1);
}

// Asks the nodes a screen reader saw before a change for the children they had then: the last one,
// the one past it, and the one past what they have now. A node that is gone is simply not found.
void probeStale(const QHash<QAccessible::Id, int> &seen, const QString &where, QStringList &failures)
{
    for (auto it = seen.constBegin(); it != seen.constEnd(); ++it) {
        QAccessibleInterface *node = QAccessible::accessibleInterface(it.key());
        if (!node || !node->isValid())
            continue;
        const int now = node->childCount();
        (void)node->child(it.value() - 1);
        for (int index : {it.value(), now, -1}) {
            if (index >= now && node->child(index))
                failures << QStringLiteral("%1 (stale): child(%2) of %3").arg(where).arg(index).arg(now);
        }
    }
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
    void dialogsNameTheirControls_data();
    void dialogsNameTheirControls();
    void treeWalksSurviveChangingScreens_data();
    void treeWalksSurviveChangingScreens();

private:
    // Opens `location` in a window of the program's size and waits until its content has loaded.
    void showScreen(const QString &location);

    // A window of the program's size around the page stack, shown.
    std::unique_ptr<QWidget> showWindow();

    test::ServerProcess m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
    // Records of the demo data: the first account, stock item and work order, and an order with a step
    // still to receive (0 when there is none).
    qint64 m_cari = 0;
    qint64 m_stock = 0;
    qint64 m_order = 0;
    qint64 m_receivableOrder = 0;
    int m_receivableStep = 0;
};

void TestAccessibleNamesE2e::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_config = std::make_unique<test::ScopedConfig>(m_server.baseUrl());

    test::TestScope scope;
    test::run(authStateProvider().login(m_server.demoEmail(), m_server.demoPassword()));
    QVERIFY(authServiceProvider().hasActiveSession());
    m_cari = firstId(QStringLiteral("/caris"));
    m_stock = firstId(QStringLiteral("/stocks"));
    m_order = firstId(QStringLiteral("/work-orders"));
    QVERIFY2(m_cari > 0 && m_stock > 0 && m_order > 0, "the demo data holds accounts, stock items and work orders");
    const auto [order, step] = receivableStep();
    m_receivableOrder = order;
    m_receivableStep = step;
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
    const std::unique_ptr<QWidget> window = showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    showScreen(location);
    const QStringList nameless = namelessControls(window.get());
    QVERIFY2(nameless.isEmpty(), qPrintable(location + QStringLiteral(": ") + nameless.join(QStringLiteral(", "))));
}

std::unique_ptr<QWidget> TestAccessibleNamesE2e::showWindow()
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AppRouter::router().view());
    window->resize(1280, 720);
    window->show();
    return window;
}

void TestAccessibleNamesE2e::everyScreenNamesItsControls()
{
    test::TestScope scope;
    test::run(authStateProvider().login(m_server.demoEmail(), m_server.demoPassword()));
    const QStringList locations{
        QStringLiteral("/"),
        QStringLiteral("/profil"),
        QStringLiteral("/profil/sifre-degistir"),
        QStringLiteral("/cari"),
        QStringLiteral("/cari/yeni"),
        QStringLiteral("/cari/%1").arg(m_cari),
        QStringLiteral("/cari/%1/duzenle").arg(m_cari),
        QStringLiteral("/stok"),
        QStringLiteral("/stok/yeni"),
        QStringLiteral("/stok/barkod-oku"),
        QStringLiteral("/stok/%1").arg(m_stock),
        QStringLiteral("/stok/%1/duzenle").arg(m_stock),
        QStringLiteral("/stok/%1/hareketler").arg(m_stock),
        QStringLiteral("/malzeme"),
        QStringLiteral("/malzeme/yeni"),
        QStringLiteral("/malzeme/%1").arg(m_order),
        QStringLiteral("/malzeme/%1/rota-yeni").arg(m_order),
        QStringLiteral("/fasoncular"),
        QStringLiteral("/raporlar"),
        QStringLiteral("/ayarlar"),
    };
    const std::unique_ptr<QWidget> window = showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QStringList failures;
    for (const QString &location : locations) {
        showScreen(location);
        if (QTest::currentTestFailed())
            return;
        const QStringList nameless = namelessControls(window.get());
        if (!nameless.isEmpty())
            failures << location + QStringLiteral(": ") + nameless.join(QStringLiteral(", "));
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

void TestAccessibleNamesE2e::dialogsNameTheirControls_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("press"); // the spoken name of the button that opens it; empty: the location does
    QTest::newRow("confirm delete") << QStringLiteral("/cari/%1").arg(m_cari) << QStringLiteral("Sil");
    QTest::newRow("stock movement") << QStringLiteral("/stok/%1/hareketler").arg(m_stock) << QStringLiteral("Stok Giriş");
    QTest::newRow("photo source") << QStringLiteral("/stok/%1").arg(m_stock) << QStringLiteral("Fotoğraf Ekle");
    QTest::newRow("report dates") << QStringLiteral("/raporlar") << QStringLiteral("Tarih Aralığı");
    QTest::newRow("receive step") << QStringLiteral("/malzeme/%1?teslim=%2").arg(m_receivableOrder).arg(m_receivableStep) << QString();
}

void TestAccessibleNamesE2e::dialogsNameTheirControls()
{
    QFETCH(QString, location);
    QFETCH(QString, press);
    QVERIFY2(!location.contains(QLatin1String("/malzeme/0?")), "the demo data holds a route step on its way");
    test::TestScope scope;
    test::run(authStateProvider().login(m_server.demoEmail(), m_server.demoPassword()));
    const std::unique_ptr<QWidget> window = showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    showScreen(location);
    if (QTest::currentTestFailed())
        return;
    if (!press.isEmpty()) {
        QAbstractButton *button = buttonNamed(window.get(), press);
        QVERIFY2(button, qPrintable(press));
        button->click();
    }
    // Something opened: a window of its own or an overlay over the screen.
    const bool opened = test::waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top != window.get() && qobject_cast<QDialog *>(top))
                return true;
        }
        const QList<ModalOverlay *> overlays = window->findChildren<ModalOverlay *>();
        return std::any_of(overlays.begin(), overlays.end(), [](ModalOverlay *overlay) { return overlay->isVisible(); });
    });
    QVERIFY2(opened, qPrintable(location + QLatin1Char(' ') + press));
    QTest::qWait(50);
    QStringList nameless;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible())
            nameless << namelessControls(top);
    }
    closeOpenedWindows();
    nameless.removeDuplicates(); // a dialog is a child of the window as well as a window of its own
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
}

void TestAccessibleNamesE2e::treeWalksSurviveChangingScreens_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("wide") << QSize(1280, 720);
    QTest::newRow("medium") << QSize(700, 640);
    QTest::newRow("compact") << QSize(480, 640);
}

// A screen reader walks the whole program while the user moves through it: each screen is walked,
// the next one is pushed over it, and the nodes seen before are asked for the children they had
// (at once, while the new screen is still loading, and again when it has loaded).
void TestAccessibleNamesE2e::treeWalksSurviveChangingScreens()
{
    QFETCH(QSize, size);
    test::TestScope scope;
    test::run(authStateProvider().login(m_server.demoEmail(), m_server.demoPassword()));
    const std::unique_ptr<QWidget> window = showWindow();
    window->resize(size);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // Each pair: a screen, and the one the user opens from it.
    const QList<std::pair<QString, QString>> moves{
        {QStringLiteral("/"), QStringLiteral("/cari")},
        {QStringLiteral("/"), QStringLiteral("/profil")},
        {QStringLiteral("/profil"), QStringLiteral("/profil/sifre-degistir")},
        {QStringLiteral("/profil"), QStringLiteral("/ayarlar")},
        {QStringLiteral("/cari"), QStringLiteral("/cari/yeni")},
        {QStringLiteral("/cari"), QStringLiteral("/cari/%1").arg(m_cari)},
        {QStringLiteral("/cari/%1").arg(m_cari), QStringLiteral("/cari/%1/duzenle").arg(m_cari)},
        {QStringLiteral("/stok"), QStringLiteral("/stok/yeni")},
        {QStringLiteral("/stok"), QStringLiteral("/stok/%1").arg(m_stock)},
        {QStringLiteral("/stok/%1").arg(m_stock), QStringLiteral("/stok/%1/hareketler").arg(m_stock)},
        {QStringLiteral("/stok/%1").arg(m_stock), QStringLiteral("/stok/%1/duzenle").arg(m_stock)},
        {QStringLiteral("/stok"), QStringLiteral("/stok/barkod-oku")},
        {QStringLiteral("/malzeme"), QStringLiteral("/malzeme/yeni")},
        {QStringLiteral("/malzeme"), QStringLiteral("/malzeme/%1").arg(m_order)},
        {QStringLiteral("/malzeme/%1").arg(m_order), QStringLiteral("/malzeme/%1/rota-yeni").arg(m_order)},
        {QStringLiteral("/"), QStringLiteral("/fasoncular")},
        {QStringLiteral("/"), QStringLiteral("/raporlar")},
    };
    QStringList failures;
    for (const auto &[from, to] : moves) {
        showScreen(from);
        if (QTest::currentTestFailed())
            return;
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(qApp);
        QVERIFY(root);
        probeTree(root, from, failures);
        QHash<QAccessible::Id, int> seen;
        rememberTree(root, seen);

        AppRouter::router().push(to);
        probeStale(seen, from + QStringLiteral(" -> ") + to, failures);
        QTest::qWait(0);
        probeStale(seen, from + QStringLiteral(" -> ") + to, failures);
        const bool settled = test::waitUntil([] {
            QWidget *page = AppRouter::router().currentPage();
            const QList<Spinner *> spinners = page ? page->findChildren<Spinner *>() : QList<Spinner *>{};
            return std::none_of(spinners.begin(), spinners.end(), [](Spinner *spinner) { return spinner->isVisible(); });
        }, 15000);
        QVERIFY2(settled, qPrintable(to));
        probeStale(seen, from + QStringLiteral(" -> ") + to, failures);
        probeTree(QAccessible::queryAccessibleInterface(qApp), to, failures);
        closeOpenedWindows();
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

LIDORA_TEST_MAIN(TestAccessibleNamesE2e)
#include "tst_accessible_names_e2e.moc"
