// The route table, the login guard, ":id" parsing and the page stack of go/push/pop.

#include "app/router/app_router.h"
#include "core/router/router.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QApplication>
#include <QDialog>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace lidora;

// Two groups of tests live here. The data-driven slots call the table-free functions (redirect,
// matchLocation, parseRouteId, initialLocation) directly. The other slots drive a real Router
// inside a shown window through the Fixture below and check its page stack, its key handling and
// its unsaved-changes question.
class TestRouter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void guard_data();
    void guard();
    void matching_data();
    void matching();
    void idParsing_data();
    void idParsing();
    void initialLocation_data();
    void initialLocation();
    void goBuildsParentChain();
    void targetPageSeesItsQuery();
    void pushCompletesWithPoppedResult();
    void goReleasesWaitingPush();
    void escapePops();
    void guardRunsOnNavigation();
    void escapeUsesThePagesBackButton();
    void unsavedChangesAskBeforeLeaving_data();
    void unsavedChangesAskBeforeLeaving();
};

// Each row gives a location, whether a session exists, and where the redirect should lead.
// "/baslangic" is kept either way. "/login" with a session leads to "/". Without a session, every
// other location leads to "/login", including the unknown "/yok" and the deep
// "/stok/7/hareketler".
void TestRouter::guard_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("session");
    QTest::addColumn<QString>("target");
    QTest::newRow("start without session") << "/baslangic" << false << "/baslangic";
    QTest::newRow("start with session") << "/baslangic" << true << "/baslangic";
    QTest::newRow("cari without session") << "/cari" << false << "/login";
    QTest::newRow("home without session") << "/" << false << "/login";
    QTest::newRow("deep without session") << "/stok/7/hareketler" << false << "/login";
    QTest::newRow("unknown without session") << "/yok" << false << "/login";
    QTest::newRow("login without session") << "/login" << false << "/login";
    QTest::newRow("login with session") << "/login" << true << "/";
    QTest::newRow("cari with session") << "/cari" << true << "/cari";
    QTest::newRow("home with session") << "/" << true << "/";
}

void TestRouter::guard()
{
    QFETCH(QString, location);
    QFETCH(bool, session);
    QFETCH(QString, target);
    // An empty optional means the location is accepted as it is, so value_or(location) turns both
    // answers into the location the router would end at.
    const auto redirected = AppRouter::redirect(location, session);
    QCOMPARE(redirected.value_or(location), target);
    // One redirect always reaches a location the rule accepts.
    QVERIFY(!AppRouter::redirect(redirected.value_or(location), session).has_value());
}

// Each chain lists the location of every level from the root route to the target. For example,
// "/cari/12/duzenle" expects three levels with "12" in ":id". The rows also expect a literal child
// such as "yeni" or "barkod-oku" to win over ":id". Any non-literal segment, even "abc", still
// fills ":id", because matching does not check for digits.
void TestRouter::matching_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QStringList>("chain");
    QTest::addColumn<QString>("id");
    QTest::newRow("home") << "/" << QStringList{"/"} << QString();
    QTest::newRow("profile password") << "/profil/sifre-degistir" << QStringList{"/profil", "/profil/sifre-degistir"} << QString();
    QTest::newRow("cari new is not an id") << "/cari/yeni" << QStringList{"/cari", "/cari/yeni"} << QString();
    QTest::newRow("cari edit") << "/cari/12/duzenle" << QStringList{"/cari", "/cari/12", "/cari/12/duzenle"} << "12";
    QTest::newRow("stock barcode is not an id") << "/stok/barkod-oku" << QStringList{"/stok", "/stok/barkod-oku"} << QString();
    QTest::newRow("stock movements") << "/stok/7/hareketler" << QStringList{"/stok", "/stok/7", "/stok/7/hareketler"} << "7";
    QTest::newRow("stock non-numeric id") << "/stok/abc" << QStringList{"/stok", "/stok/abc"} << "abc";
    QTest::newRow("new route step") << "/malzeme/3/rota-yeni" << QStringList{"/malzeme", "/malzeme/3", "/malzeme/3/rota-yeni"} << "3";
    QTest::newRow("reports") << "/raporlar" << QStringList{"/raporlar"} << QString();
}

void TestRouter::matching()
{
    QFETCH(QString, location);
    QFETCH(QStringList, chain);
    QFETCH(QString, id);
    const QList<RouteDefinition> routes = AppRouter::routes();
    const auto match = matchLocation(routes, location);
    // A failed match stops the test here, before match is dereferenced below.
    QVERIFY(match);
    QStringList locations;
    for (const auto &level : match->chain)
        locations << level.location;
    QCOMPARE(locations, chain);
    // A route without ":id" has no "id" parameter, and QHash::value then gives an empty QString,
    // which the QString() rows expect.
    QCOMPARE(match->params.value(QStringLiteral("id")), id);
}

// The rows expect 0 for any text that cannot be read whole: letters, the empty text, trailing
// letters after digits, or digits beyond the qint64 range. A leading minus sign is accepted.
// 4294967296 is 2^32: a 32-bit reading would refuse it or wrap it to 0, so this row only passes
// with a 64-bit reading.
void TestRouter::idParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("id");
    QTest::newRow("digits") << "12" << qint64(12);
    QTest::newRow("letters") << "abc" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("mixed") << "12a" << qint64(0);
    QTest::newRow("above 32 bits") << "4294967296" << qint64(4294967296LL);
    QTest::newRow("largest 64-bit") << "9223372036854775807" << qint64(9223372036854775807LL);
    QTest::newRow("too large") << "99999999999999999999" << qint64(0);
    QTest::newRow("negative") << "-4" << qint64(-4);
}

void TestRouter::idParsing()
{
    QFETCH(QString, text);
    QFETCH(qint64, id);
    QCOMPARE(parseRouteId(text), id);
}

// An empty or "/" location from the platform starts at "/baslangic". Any other location is kept as
// given.
void TestRouter::initialLocation_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("initial");
    QTest::newRow("empty") << "" << "/baslangic";
    QTest::newRow("root") << "/" << "/baslangic";
    QTest::newRow("other") << "/cari" << "/cari";
}

void TestRouter::initialLocation()
{
    QFETCH(QString, platform);
    QFETCH(QString, initial);
    QCOMPARE(AppRouter::initialLocation(platform), initial);
}

namespace {

// A router over a tiny table whose pages are labels naming their location.
// A form page that says whether it holds unsaved changes.
class GuardedForm : public QWidget, public LeaveGuard
{
public:
    // The test sets this after the page is built to choose whether leaving should be questioned.
    bool changed = false;
    bool hasUnsavedChanges() const override { return changed; }
};

// Members are built in declaration order, so window and session exist before the router is
// constructed. The router's redirect lambda captures this and reads session on every navigation,
// so a test can flip session between calls to go.
struct Fixture
{
    QWidget window;
    Router router;
    bool session = true;

    // Each page is a QLabel whose text and objectName are the exact location it was built for,
    // query included. The tests read objectName to tell which location a page received.
    static PageBuilder label()
    {
        return [](const RouteArgs &args) -> QWidget * {
            auto *page = new QLabel(args.location);
            page->setObjectName(args.location);
            return page;
        };
    }

    // The table holds "/login", "/", "/form" (a GuardedForm), and "/stok" with an ":id" child that
    // has a "hareketler" child. The second argument applies the app's own login rule with this
    // fixture's session. The third builds the page for unmatched locations, with the text "yok "
    // followed by the location.
    Fixture()
        : router({{QStringLiteral("/login"), label(), {}},
                  {QStringLiteral("/"), label(), {}},
                  {QStringLiteral("/form"), [](const RouteArgs &) -> QWidget * { return new GuardedForm; }, {}},
                  {QStringLiteral("/stok"), label(),
                   {{QStringLiteral(":id"), label(), {{QStringLiteral("hareketler"), label(), {}}}}}}},
                 [this](const QString &location) { return AppRouter::redirect(location, session); },
                 [](const QString &location) -> QWidget * { return new QLabel(QStringLiteral("yok ") + location); })
    {
        // The router's view is placed in a shown window so focus, key clicks and exposure waits
        // have a real widget to act on.
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(router.view());
        window.resize(400, 300);
        window.show();
    }
};

} // namespace

// go to a deep location builds one page per level of the chain. pop removes only the top page. go
// to "/" replaces the whole stack with a single page. pop on a stack of one changes nothing.
void TestRouter::goBuildsParentChain()
{
    Fixture f;
    f.router.go(QStringLiteral("/stok/7/hareketler"));
    QCOMPARE(f.router.stackLocations(), (QStringList{"/stok", "/stok/7", "/stok/7/hareketler"}));
    QCOMPARE(f.router.currentPage()->objectName(), QStringLiteral("/stok/7/hareketler"));
    f.router.pop();
    QCOMPARE(f.router.currentLocation(), QStringLiteral("/stok/7"));
    f.router.go(QStringLiteral("/"));
    QCOMPARE(f.router.stackLocations(), QStringList{"/"});
    QVERIFY(!f.router.canPop());
    f.router.pop(); // nothing to pop: stays
    QCOMPARE(f.router.currentLocation(), QStringLiteral("/"));
}

// The query "?tur=giris" reaches only the target page, while the parent levels are built for their
// bare paths. A push with a query likewise builds its page with the query kept.
void TestRouter::targetPageSeesItsQuery()
{
    Fixture f;
    f.router.go(QStringLiteral("/stok/7/hareketler?tur=giris"));
    // The pages below see their own paths; the target its whole location.
    QCOMPARE(f.router.stackLocations(), (QStringList{"/stok", "/stok/7", "/stok/7/hareketler?tur=giris"}));
    QCOMPARE(f.router.currentPage()->objectName(), QStringLiteral("/stok/7/hareketler?tur=giris"));
    f.router.pop();
    QCOMPARE(f.router.currentPage()->objectName(), QStringLiteral("/stok/7"));
    f.router.push(QStringLiteral("/stok/7?teslim=2"));
    QCOMPARE(f.router.currentPage()->objectName(), QStringLiteral("/stok/7?teslim=2"));
}

// push returns a task that ends with the value handed to the pop that removes its page.
void TestRouter::pushCompletesWithPoppedResult()
{
    Fixture f;
    f.router.go(QStringLiteral("/"));
    std::optional<QVariant> result;
    // The lambda stores the popped value so the test can check it after the task ends; f.window is
    // passed as the callback's context object.
    QCoro::connect(f.router.push(QStringLiteral("/stok/5")), &f.window, [&](const QVariant &value) { result = value; });
    QCOMPARE(f.router.stackLocations(), (QStringList{"/", "/stok/5"}));
    // While the pushed page is on the stack, the task has not finished.
    QVERIFY(!result);
    f.router.pop(QVariant(true));
    // The test waits for the result instead of reading it right after pop, so completion may come
    // later through the event loop.
    QVERIFY(test::waitUntil([&] { return result.has_value(); }));
    QCOMPARE(result->toBool(), true);
    QCOMPARE(f.router.currentLocation(), QStringLiteral("/"));
}

// A go that rebuilds the stack also ends a push still waiting on its page. It ends with an invalid
// QVariant, since no pop supplied a value.
void TestRouter::goReleasesWaitingPush()
{
    Fixture f;
    f.router.go(QStringLiteral("/"));
    bool finished = false;
    QCoro::connect(f.router.push(QStringLiteral("/stok")), &f.window, [&](const QVariant &value) {
        finished = true;
        QVERIFY(!value.isValid());
    });
    f.router.go(QStringLiteral("/stok/2"));
    QVERIFY(test::waitUntil([&] { return finished; }));
}

// The window must be active and the page focused, or the Escape key would not reach the page.
// Escape on "/stok/9" pops back to "/stok". On the last page it does nothing.
void TestRouter::escapePops()
{
    Fixture f;
    f.router.go(QStringLiteral("/stok/9"));
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.router.currentPage()->setFocusPolicy(Qt::StrongFocus);
    f.router.currentPage()->setFocus();
    QTest::keyClick(f.router.currentPage(), Qt::Key_Escape);
    QCOMPARE(f.router.currentLocation(), QStringLiteral("/stok"));
    QTest::keyClick(f.router.currentPage(), Qt::Key_Escape); // nothing below: stays
    QCOMPARE(f.router.currentLocation(), QStringLiteral("/stok"));
}

// Without a session, "/stok/3" is redirected to "/login", and only that page is built. With a
// session, "/login" is redirected to "/". The unknown "/nerede" passes the rule, keeps its
// location and gets the not-found page.
void TestRouter::guardRunsOnNavigation()
{
    Fixture f;
    f.session = false;
    f.router.go(QStringLiteral("/stok/3"));
    QCOMPARE(f.router.stackLocations(), QStringList{"/login"});
    f.session = true;
    f.router.go(QStringLiteral("/login"));
    QCOMPARE(f.router.stackLocations(), QStringList{"/"});
    f.router.go(QStringLiteral("/nerede"));
    QCOMPARE(f.router.currentLocation(), QStringLiteral("/nerede"));
    QCOMPARE(qobject_cast<QLabel *>(f.router.currentPage())->text(), QStringLiteral("yok /nerede"));
}

// Neither a redirect rule nor a not-found builder is given here. Only the page's button named
// Router::backButtonName reacts: Alt+Left and then Escape each click it once, since the stack has
// a single page.
void TestRouter::escapeUsesThePagesBackButton()
{
    // A root list whose back arrow goes home: Escape does what the arrow does, though nothing can be popped.
    QWidget window;
    int clicks = 0;
    Router router({{QStringLiteral("/cari"),
                    [&](const RouteArgs &) -> QWidget * {
                        auto *page = new QWidget;
                        auto *layout = new QVBoxLayout(page);
                        auto *back = new QPushButton(QStringLiteral("Ana Menü"), page);
                        back->setObjectName(QLatin1String(Router::backButtonName));
                        // clicks lives until the end of this test function, which outlives every
                        // click made on the page.
                        QObject::connect(back, &QPushButton::clicked, page, [&clicks] { ++clicks; });
                        layout->addWidget(back);
                        return page;
                    },
                    {}}},
                  {}, {});
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(router.view());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    router.go(QStringLiteral("/cari"));
    QVERIFY(!router.canPop());
    QTest::keyClick(router.currentPage(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(clicks, 1);
    QTest::keyClick(router.currentPage(), Qt::Key_Escape);
    QCOMPARE(clicks, 2);
}

// Each of the four ways gets three rows: unchanged leaves at once, changed with "leave" leaves,
// and changed with "stay" remains on "/form". The answer column is empty when no question may
// appear.
void TestRouter::unsavedChangesAskBeforeLeaving_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("answer"); // "leave", "stay", or empty: no question is asked
    QTest::addColumn<QString>("location");
    for (const char *way : {"escape", "alt-left", "pop", "go"}) {
        // "go" leads to "/stok". The other three ways pop back to "/", which lies under the form.
        const QString there = QLatin1String(way) == QLatin1String("go") ? QStringLiteral("/stok") : QStringLiteral("/");
        QTest::addRow("unchanged, %s", way) << false << way << QString() << there;
        QTest::addRow("changed, %s, leave", way) << true << way << "leave" << there;
        QTest::addRow("changed, %s, stay", way) << true << way << "stay" << "/form";
    }
}

// Leaving a form with changes asks first; the safe answer ("Düzenlemeye Dön") is the default and
// keeps the form with what was typed. A form without changes leaves at once.
void TestRouter::unsavedChangesAskBeforeLeaving()
{
    QFETCH(bool, changed);
    QFETCH(QString, way);
    QFETCH(QString, answer);
    QFETCH(QString, location);
    Fixture f;
    // Going to "/" and then pushing "/form" leaves a stack of two, so pop, Escape and Alt+Left
    // have a page to return to.
    f.router.go(QStringLiteral("/"));
    f.router.push(QStringLiteral("/form"));
    // GuardedForm lacks the Q_OBJECT macro, so dynamic_cast is used where qobject_cast could not
    // be.
    auto *form = dynamic_cast<GuardedForm *>(f.router.currentPage());
    QVERIFY(form);
    form->changed = changed;
    // Keys and focus only reach the form once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    form->setFocusPolicy(Qt::StrongFocus);
    form->setFocus();

    if (way == QLatin1String("escape"))
        QTest::keyClick(form, Qt::Key_Escape);
    else if (way == QLatin1String("alt-left"))
        QTest::keyClick(form, Qt::Key_Left, Qt::AltModifier);
    else if (way == QLatin1String("pop"))
        f.router.pop();
    else
        f.router.go(QStringLiteral("/stok"));

    // Returns the first visible top-level QDialog, or nullptr. The explicit cast gives both return
    // statements the same type, which the lambda's deduced return type needs.
    auto question = [] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
                return dialog;
        }
        return static_cast<QDialog *>(nullptr);
    };
    // When no question is expected, a short wait still lets a dialog opened later by the event
    // loop show up before the check.
    if (answer.isEmpty()) {
        QTest::qWait(20);
        QVERIFY(!question());
    } else {
        QVERIFY(test::waitUntil([&] { return question() != nullptr; }));
        QDialog *dialog = question();
        QStringList texts;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY(texts.contains(QStringLiteral("Kaydedilmemiş değişiklikler")));
        QVERIFY(texts.contains(QStringLiteral("Yaptığınız değişiklikler kaydedilmedi. Çıkmak istiyor musunuz?")));
        // The two answers are found by their object names, not by their texts, so the text checks
        // below are separate assertions.
        auto *stay = dialog->findChild<QPushButton *>(QStringLiteral("confirmCancel"));
        auto *leave = dialog->findChild<QPushButton *>(QStringLiteral("confirmAccept"));
        QCOMPARE(stay->text(), QStringLiteral("Düzenlemeye Dön"));
        QCOMPARE(leave->text(), QStringLiteral("Çık"));
        // Because "stay" is the default button, pressing Enter in the dialog keeps the form.
        QVERIFY(stay->isDefault());
        // A second request while the question is open asks nothing more and changes nothing.
        f.router.pop();
        // While the question is open, the stack still ends at the form.
        QCOMPARE(f.router.currentLocation(), QStringLiteral("/form"));
        (answer == QLatin1String("leave") ? leave : stay)->click();
    }
    // After the expected location is reached, a second short wait and check make sure that no
    // later navigation moves it away.
    QVERIFY(test::waitUntil([&] { return f.router.currentLocation() == location; }));
    QTest::qWait(20);
    QCOMPARE(f.router.currentLocation(), location);
    // On "stay", the current page must be the very object built before, not a rebuilt form.
    if (location == QLatin1String("/form"))
        QCOMPARE(f.router.currentPage(), static_cast<QWidget *>(form)); // the same form, with what was typed
}

LIDORA_TEST_MAIN(TestRouter)
#include "tst_router.moc"
