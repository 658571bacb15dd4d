// What a screen reader may ask of a scroll area or a menu that has changed since it last looked: a
// child that is no longer there is answered with "no child", never read from past the end of a list.

#include "core/accessibility/accessible_guards.h"
#include "test_main.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <climits>
#include <memory>

using namespace lidora;

namespace {

// A shown scroll area whose content is `contentHeight` pixels tall, in a 200 x 200 window.
struct ScrollFixture
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QScrollArea *area = new QScrollArea(window.get());
    QWidget *content = new QWidget;

    explicit ScrollFixture(int contentHeight)
    {
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(area);
        content->setMinimumHeight(contentHeight);
        area->setWidget(content);
        area->setWidgetResizable(true);
        window->resize(200, 200);
        window->show();
    }
};

// The requests that name no child of `node`: before the first, at and beyond the count.
QList<int> outOfRange(QAccessibleInterface *node)
{
    const int count = node->childCount();
    return {-1, -2, INT_MIN, count, count + 1, INT_MAX};
}

} // namespace

class TestAccessibleGuards : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installAccessibleGuards(); }

    void scrollAreaAnswersOutOfRange_data();
    void scrollAreaAnswersOutOfRange();
    void scrollAreaAfterItsBarIsHidden();
    void menuAnswersOutOfRange();
    void menuEntryIsPressedThroughItsAction();
};

void TestAccessibleGuards::scrollAreaAnswersOutOfRange_data()
{
    QTest::addColumn<int>("contentHeight");
    QTest::addColumn<int>("children"); // the viewport, and the vertical bar when the content is taller
    QTest::newRow("content fits") << 50 << 1;
    QTest::newRow("content scrolls") << 2000 << 2;
}

void TestAccessibleGuards::scrollAreaAnswersOutOfRange()
{
    QFETCH(int, contentHeight);
    QFETCH(int, children);
    ScrollFixture fixture(contentHeight);
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    QAccessibleInterface *area = QAccessible::queryAccessibleInterface(fixture.area);
    QVERIFY(area);
    QCOMPARE(area->childCount(), children);
    for (int i = 0; i < children; ++i) {
        QAccessibleInterface *child = area->child(i);
        QVERIFY(child && child->isValid());
        QCOMPARE(area->indexOfChild(child), i);
    }
    QCOMPARE(area->child(0)->object(), fixture.area->viewport());
    for (int index : outOfRange(area))
        QVERIFY2(!area->child(index), qPrintable(QString::number(index)));
    QCOMPARE(area->indexOfChild(nullptr), -1);
}

// The screen reader saw two children (viewport and scroll bar); the bar went away before it asked
// for the second.
void TestAccessibleGuards::scrollAreaAfterItsBarIsHidden()
{
    ScrollFixture fixture(2000);
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    QAccessibleInterface *area = QAccessible::queryAccessibleInterface(fixture.area);
    const QAccessible::Id id = QAccessible::uniqueId(area);
    const int seen = area->childCount();
    QCOMPARE(seen, 2);

    fixture.content->setMinimumHeight(20);
    QVERIFY(QTest::qWaitFor([&] { return !fixture.area->verticalScrollBar()->isVisible(); }));
    QAccessibleInterface *again = QAccessible::accessibleInterface(id);
    QVERIFY(again);
    QCOMPARE(again->childCount(), 1);
    QVERIFY(!again->child(seen - 1));
    QVERIFY(!again->child(seen));
}

void TestAccessibleGuards::menuAnswersOutOfRange()
{
    QMenu menu;
    menu.setTitle(QStringLiteral("&Profil"));
    menu.addAction(QStringLiteral("Profilim"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Güvenli Çıkış"));
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(&menu);
    QVERIFY(node);
    QCOMPARE(node->role(), QAccessible::PopupMenu);
    QCOMPARE(node->childCount(), 3);
    QCOMPARE(node->child(0)->text(QAccessible::Name), QStringLiteral("Profilim"));
    QCOMPARE(node->child(1)->role(), QAccessible::Separator);
    QCOMPARE(node->child(2)->role(), QAccessible::MenuItem);
    QCOMPARE(node->indexOfChild(node->child(2)), 2);
    QCOMPARE(node->child(2)->parent(), node);
    QCOMPARE(node->child(0), node->child(0)); // one entry per action, kept
    for (int index : outOfRange(node))
        QVERIFY2(!node->child(index), qPrintable(QString::number(index)));

    // An entry whose action is gone is invalid rather than dangling.
    QAccessibleInterface *first = node->child(0);
    const QAccessible::Id firstId = QAccessible::uniqueId(first);
    delete menu.actions().constFirst();
    QCOMPARE(node->childCount(), 2);
    QVERIFY(!node->child(2));
    QAccessibleInterface *stale = QAccessible::accessibleInterface(firstId);
    QVERIFY(!stale || !stale->isValid());
}

void TestAccessibleGuards::menuEntryIsPressedThroughItsAction()
{
    QMenu menu;
    QAction *profile = menu.addAction(QStringLiteral("Profilim"));
    QAction *logout = menu.addAction(QStringLiteral("Güvenli Çıkış"));
    QSignalSpy chosen(&menu, &QMenu::triggered);
    QSignalSpy logoutTriggered(logout, &QAction::triggered);
    menu.popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));

    QAccessibleInterface *entry = QAccessible::queryAccessibleInterface(&menu)->child(1);
    QAccessibleActionInterface *actions = entry->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(logoutTriggered.count(), 1);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).value<QAction *>(), logout);
    QVERIFY(!menu.isVisible());
    Q_UNUSED(profile);
}

LIDORA_TEST_MAIN(TestAccessibleGuards)
#include "tst_accessible_guards.moc"
