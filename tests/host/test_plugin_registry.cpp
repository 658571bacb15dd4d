// The plug-in registry: names kept in registration order, typed access to the right plug-in,
// replacement by name (how tests put fakes in), and fakes reached through a co_await.

#include "core/platform/plugin_registry.h"
#include "test_main.h"

#include <QCoro/QCoroTask>

#include <QTest>

using lidora::FileSavePlugin;
using lidora::FileSelectorPlugin;
using lidora::PluginRegistry;
using lidora::PrintingPlugin;

namespace {

// A file-save fake that records the four arguments of each call and always answers with the path
// it was built with. Tests can then check both what reached the plug-in and what came back.
class FakeFileSave : public FileSavePlugin
{
public:
    explicit FakeFileSave(std::optional<QString> answer) : answer(std::move(answer)) {}

    QCoro::Task<std::optional<QString>> saveFile(const QString &suggestedName, const QByteArray &bytes,
                                                 const QString &extension, const QString &mimeType) override
    {
        // The bytes become text through Latin-1 so the recorded row compares with a plain
        // QStringList; a "%PDF" payload is stored as the entry "%PDF".
        calls << QStringList{suggestedName, QString::fromLatin1(bytes), extension, mimeType};
        co_return answer;
    }

    // Every saveFile call returns this value unchanged; a fake built with std::nullopt answers
    // each call with an empty optional.
    std::optional<QString> answer;
    // Holds one entry per saveFile call, in call order: suggested name, bytes as text, extension,
    // MIME type.
    QList<QStringList> calls;
};

class FakeFileSelector : public FileSelectorPlugin
{
public:
    // Answers at once with the same fixed path on every call.
    QCoro::Task<std::optional<QString>> pickImage() override { co_return QStringLiteral("/tmp/photo.jpg"); }
};

class FakePrinting : public PrintingPlugin
{
public:
    // Reports success only when at least one page was passed; the second argument is ignored.
    QCoro::Task<bool> printPages(const QList<QImage> &pages, const QString &) override
    {
        co_return !pages.isEmpty();
    }
};

} // namespace

class TestPluginRegistry : public QObject
{
    Q_OBJECT

private slots:
    // The registry is a process-wide singleton, so it is emptied before and after every test
    // function. Otherwise a plug-in registered by one test would still be there for the next
    // test's checks.
    void init() { PluginRegistry::instance().clear(); }
    void cleanup() { PluginRegistry::instance().clear(); }

    // Starts from an empty registry and registers one plug-in of each kind under the registry's
    // name constants. It then checks that names() follows registration order and that each typed
    // getter returns the very object that was registered, compared by raw pointer.
    void keepsRegistrationOrderAndGivesTypedAccess()
    {
        PluginRegistry &registry = PluginRegistry::instance();
        QVERIFY(registry.names().isEmpty());
        QVERIFY(!registry.fileSave());
        QVERIFY(!registry.fileSelector());
        QVERIFY(!registry.printing());

        auto save = std::make_shared<FakeFileSave>(std::nullopt);
        auto selector = std::make_shared<FakeFileSelector>();
        auto printing = std::make_shared<FakePrinting>();
        registry.registerFileSave(QString::fromLatin1(PluginRegistry::FileSavePluginName), save);
        registry.registerFileSelector(QString::fromLatin1(PluginRegistry::FileSelectorPluginName), selector);
        registry.registerPrinting(QString::fromLatin1(PluginRegistry::PrintingPluginName), printing);

        // The expected list spells out the constants' values, so renaming a constant fails here.
        QCOMPARE(registry.names(),
                 QStringList({"FileSavePlugin", "FileSelectorPlugin", "PrintingPlugin"}));
        QCOMPARE(registry.fileSave().get(), save.get());
        QCOMPARE(registry.fileSelector().get(), selector.get());
        QCOMPARE(registry.printing().get(), printing.get());
    }

    void sameNameReplacesInPlaceAndLatestOfAKindWins()
    {
        PluginRegistry &registry = PluginRegistry::instance();
        auto real = std::make_shared<FakeFileSave>(QStringLiteral("real"));
        auto fake = std::make_shared<FakeFileSave>(QStringLiteral("fake"));
        registry.registerFileSave(QStringLiteral("FileSavePlugin"), real);
        registry.registerPrinting(QStringLiteral("PrintingPlugin"), std::make_shared<FakePrinting>());

        // Registering an existing name again swaps the object but keeps its slot. The name list
        // stays the same while the getter now returns the fake.
        registry.registerFileSave(QStringLiteral("FileSavePlugin"), fake);
        QCOMPARE(registry.names(), QStringList({"FileSavePlugin", "PrintingPlugin"}));
        QCOMPARE(registry.fileSave().get(), fake.get());

        // A second file-save plug-in under another name takes over; the first keeps its place.
        auto other = std::make_shared<FakeFileSave>(QStringLiteral("other"));
        registry.registerFileSave(QStringLiteral("OtherSave"), other);
        // The new name is appended last, and the getter follows the most recent registration of
        // the kind rather than the first entry of the list.
        QCOMPARE(registry.names(), QStringList({"FileSavePlugin", "PrintingPlugin", "OtherSave"}));
        QCOMPARE(registry.fileSave().get(), other.get());
        // ...until the first name is registered anew.
        registry.registerFileSave(QStringLiteral("FileSavePlugin"), real);
        QCOMPARE(registry.fileSave().get(), real.get());
    }

    // A null plug-in adds neither a name nor an entry. clear() drops the names and the shared
    // pointers the registry held.
    void ignoresNullPluginsAndClears()
    {
        PluginRegistry &registry = PluginRegistry::instance();
        registry.registerFileSelector(QStringLiteral("FileSelectorPlugin"), nullptr);
        QVERIFY(registry.names().isEmpty());
        QVERIFY(!registry.fileSelector());

        auto selector = std::make_shared<FakeFileSelector>();
        registry.registerFileSelector(QStringLiteral("FileSelectorPlugin"), selector);
        registry.clear();
        QVERIFY(registry.names().isEmpty());
        QVERIFY(!registry.fileSelector());
        QCOMPARE(selector.use_count(), 1); // the registry let go of it
    }

    void fakeIsReachedThroughTheInterface()
    {
        auto fake = std::make_shared<FakeFileSave>(QStringLiteral("/home/u/cari_raporu.pdf"));
        PluginRegistry::instance().registerFileSave(QStringLiteral("FileSavePlugin"), fake);

        // What a report screen does: take the plug-in, keep it across the wait, await the answer.
        auto run = []() -> QCoro::Task<std::optional<QString>> {
            // waitFor can return the answer directly because the fake reaches co_return without
            // ever suspending.
            const auto saver = PluginRegistry::instance().fileSave();
            co_return co_await saver->saveFile(QStringLiteral("cari_raporu_2025-03-07_14-05"), QByteArray("%PDF"),
                                               QStringLiteral(".pdf"), QStringLiteral("application/pdf"));
        };
        const std::optional<QString> path = QCoro::waitFor(run());
        QCOMPARE(path, std::optional<QString>(QStringLiteral("/home/u/cari_raporu.pdf")));
        // Exactly one call reached the fake, and all four arguments passed through unchanged.
        QCOMPARE(fake->calls.size(), 1);
        QCOMPARE(fake->calls.constFirst(),
                 QStringList({"cari_raporu_2025-03-07_14-05", "%PDF", ".pdf", "application/pdf"}));
    }
};

LIDORA_TEST_GUILESS_MAIN(TestPluginRegistry)
#include "test_plugin_registry.moc"
