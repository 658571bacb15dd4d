// The shared list of current accounts: its first load, load, and the write operations that reload
// afterwards without passing through loading, raise their own errors and leave the state untouched.

#include "core/network/errors.h"
#include "fake_cari_backend.h"
#include "features/cari/presentation/providers/cari_providers.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QTest>

using namespace lidora;
using test::ScriptedResponse;

class TestCariListNotifier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void firstReadLoadsAndRetries();
    void unreadableRecordIsNotRetried();
    void loadPassesThroughLoading();
    void loadErrorBecomesState();
    void writesReloadWithoutLoading_data();
    void writesReloadWithoutLoading();
    void writeErrorLeavesStateUntouched_data();
    void writeErrorLeavesStateUntouched();
    void reloadErrorIsNotRaised();
    void setActiveSendsWholeRecord();
    void setActiveUnknownIdSendsNothing();
    void editWithoutIdSendsNothing();

private:
    // Records every state the notifier passes through.
    void watch(CariListNotifier &notifier);

    std::unique_ptr<test::FakeHttpServer> m_server;
    std::unique_ptr<test::FakeCariBackend> m_backend;
    std::unique_ptr<test::ScopedConfig> m_config;
    std::unique_ptr<test::TestScope> m_scope;
    QList<AsyncValue<CariList>::State> m_states;
};

// Two records, ids 1 and 2, are seeded before the scope exists, so the container's first read
// returns both. If listen() fails, the test stops here, before anything points at the server.
void TestCariListNotifier::init()
{
    m_server = std::make_unique<test::FakeHttpServer>();
    QVERIFY(m_server->listen());
    m_backend = std::make_unique<test::FakeCariBackend>(*m_server);
    // The fourth argument sets record 2's cari_type, so the two seeded records differ in kind.
    m_backend->add(test::cariJson(1, "CR-0001", "Anadolu Metal"));
    m_backend->add(test::cariJson(2, "CR-0002", "Birlik Boya", "fason"));
    m_config = std::make_unique<test::ScopedConfig>(m_server->baseUrl());
    m_scope = std::make_unique<test::TestScope>();
    test::setTestSession();
    m_states.clear();
}

// Teardown runs in the reverse order of init. The scope goes first, while the config, backend and
// server its container was set up against still exist.
void TestCariListNotifier::cleanup()
{
    m_scope.reset();
    m_config.reset();
    m_backend.reset();
    m_server.reset();
}

void TestCariListNotifier::watch(CariListNotifier &notifier)
{
    // The lambda captures the notifier by reference and records peek().state(). peek() is how
    // these tests observe the notifier without reading it, so recording a state does not start a
    // load.
    connect(&notifier, &StateNode::changed, this, [this, &notifier] { m_states << notifier.peek().state(); });
}

void TestCariListNotifier::firstReadLoadsAndRetries()
{
    // Two failures, then the list: the container retries by itself and stays loading meanwhile.
    m_server->enqueue(ScriptedResponse::json(500, ""));
    // Queued responses are served before the backend's own handler. After the 500 and the dropped
    // connection are used up, the third request gets the seeded list.
    m_server->enqueue(ScriptedResponse::drop());
    CariListNotifier &notifier = cariListProvider();
    watch(notifier); // a screen showing the list keeps it observed while it retries
    // value() starts the first read and returns at once, still in the loading state.
    QVERIFY(notifier.value().isLoading());
    QVERIFY(test::waitUntil([&] { return notifier.peek().hasData(); }));
    QCOMPARE(notifier.peek().value().size(), 2);
    // Two failures plus one success make three requests.
    QCOMPARE(m_server->requestCount(), 3);
    QCOMPARE(&cariListProvider(), &notifier); // one container per scope
}

void TestCariListNotifier::unreadableRecordIsNotRetried()
{
    // A 200 whose only record holds just id and cari_type cannot be read into the model. That
    // gives a type error, which the first read does not retry.
    m_server->on("GET", "/api/caris", ScriptedResponse::json(200, R"([{"id": 1, "cari_type": "bayi"}])"));
    CariListNotifier &notifier = cariListProvider();
    notifier.value();
    QVERIFY(test::waitUntil([&] { return notifier.peek().hasError(); }));
    // The wait leaves room for a retry to go out; the count must still be one.
    QTest::qWait(50);
    QCOMPARE(m_server->requestCount(), 1);
    QVERIFY(isTypeError(notifier.peek().error()));
    // A reload after the failed first load is one request, not a new round of retries.
    m_server->setHandler([](const test::RecordedRequest &) { return ScriptedResponse::json(500, ""); });
    test::run(notifier.load());
    QVERIFY(notifier.peek().hasError());
    QTest::qWait(30);
    // One request from the failed first read plus one from load() makes two.
    QCOMPARE(m_server->requestCount(), 2);
}

void TestCariListNotifier::loadPassesThroughLoading()
{
    CariListNotifier &notifier = cariListProvider();
    // The first read finishes before watching starts, so only the states caused by load() are
    // recorded.
    test::run(notifier.future());
    watch(notifier);
    test::run(notifier.load());
    // load() passes through Loading even though data was already present.
    QCOMPARE(m_states, (QList{AsyncValue<CariList>::State::Loading, AsyncValue<CariList>::State::Data}));
    QCOMPARE(notifier.peek().value().size(), 2);
}

void TestCariListNotifier::loadErrorBecomesState()
{
    CariListNotifier &notifier = cariListProvider();
    test::run(notifier.future());
    // This response is queued after the first read has finished, so load() is what consumes it.
    m_server->enqueue(ScriptedResponse::json(500, R"({"message": "Veritabanı kapalı."})"));
    watch(notifier);
    // runForError hands back the exception, if any. A null result means the future completed
    // without throwing, so the failure went into the state instead.
    const auto failure = test::runForError(notifier.load()); // never raised
    QVERIFY(!failure);
    QVERIFY(notifier.peek().hasError());
    // The body's message field becomes the display text, after the "Exception: " prefix.
    QCOMPARE(errorDisplayText(notifier.peek().error()), QStringLiteral("Exception: Veritabanı kapalı."));
    QTest::qWait(30);
    QCOMPARE(m_backend->count("GET", "/api/caris"), 2); // load itself does not retry
}

// expectedCount is the list size after the write: the 2 seeded records, plus 1 for create, minus 1
// for remove, and unchanged for edit and setActive.
void TestCariListNotifier::writesReloadWithoutLoading_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("expectedCount");
    QTest::newRow("create") << "create" << 3;
    QTest::newRow("edit") << "edit" << 2;
    QTest::newRow("remove") << "remove" << 1;
    QTest::newRow("setActive") << "setActive" << 2;
}

void TestCariListNotifier::writesReloadWithoutLoading()
{
    QFETCH(QString, operation);
    QFETCH(int, expectedCount);
    CariListNotifier &notifier = cariListProvider();
    test::run(notifier.future());
    // Clearing after the first read makes requests().at(0) the write and at(1) the reload.
    m_server->clearRequests();
    watch(notifier);

    CariModel cari = notifier.peek().value().at(1); // id 1, the list is highest id first
    QCOMPARE(cari.id, std::optional<qint64>(1));
    if (operation == QLatin1String("create")) {
        CariModel fresh;
        fresh.cariCode = QStringLiteral("CR-0003");
        fresh.companyName = QStringLiteral("Yeni Firma");
        // create resolves to the new record's id, here 3 after the seeded 1 and 2.
        QCOMPARE(test::run(notifier.create(fresh)), 3);
        QCOMPARE(m_server->requests().at(0).path, QStringLiteral("/api/caris"));
    } else if (operation == QLatin1String("edit")) {
        cari.companyName = QStringLiteral("Anadolu Metal AŞ");
        test::run(notifier.edit(cari));
        // Position 1 still holds id 1 after the reload, now with the edited name read back from
        // the backend.
        QCOMPARE(notifier.peek().value().at(1).companyName, QStringLiteral("Anadolu Metal AŞ"));
    } else if (operation == QLatin1String("remove")) {
        test::run(notifier.remove(1));
        QCOMPARE(m_server->requests().at(0).method, QByteArray("DELETE"));
    } else {
        test::run(notifier.setActive(1, false));
        QCOMPARE(notifier.peek().value().at(1).isActive, false);
    }
    // One write, then one fetch of the whole list; the state goes straight to the new data.
    QCOMPARE(m_server->requestCount(), 2);
    QCOMPARE(m_server->requests().at(1).method, QByteArray("GET"));
    QCOMPARE(m_server->requests().at(1).path, QStringLiteral("/api/caris"));
    // The only recorded change is a single Data, with no Loading, unlike load() above.
    QCOMPARE(m_states, QList{AsyncValue<CariList>::State::Data});
    QCOMPARE(notifier.peek().value().size(), expectedCount);
}

void TestCariListNotifier::writeErrorLeavesStateUntouched_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("error");
    // Each operation has its own failure text with the status code appended; setActive shares
    // edit's update message.
    QTest::newRow("create") << "create" << "Exception: Cari oluşturulamadı. (Kod: 500)";
    QTest::newRow("edit") << "edit" << "Exception: Cari güncellenemedi. (Kod: 500)";
    QTest::newRow("remove") << "remove" << "Exception: Cari silinemedi. (Kod: 500)";
    QTest::newRow("setActive") << "setActive" << "Exception: Cari güncellenemedi. (Kod: 500)";
}

void TestCariListNotifier::writeErrorLeavesStateUntouched()
{
    QFETCH(QString, operation);
    QFETCH(QString, error);
    CariListNotifier &notifier = cariListProvider();
    test::run(notifier.future());
    const CariList before = notifier.peek().value();
    m_server->clearRequests();
    watch(notifier);
    // The queued 500 is served to the first request after clearRequests, which is the write.
    m_server->enqueue(ScriptedResponse::json(500, ""));

    std::exception_ptr failure;
    // The edited record is taken from the list, so it has an id and reaches the server. An id-less
    // record would fail before any request, as editWithoutIdSendsNothing shows.
    if (operation == QLatin1String("create"))
        failure = test::runForError(notifier.create(CariModel{}));
    else if (operation == QLatin1String("edit"))
        failure = test::runForError(notifier.edit(before.at(0)));
    else if (operation == QLatin1String("remove"))
        failure = test::runForError(notifier.remove(2));
    else
        failure = test::runForError(notifier.setActive(2, false));
    QCOMPARE(errorDisplayText(failure), error);
    QTest::qWait(30);
    QCOMPARE(m_server->requestCount(), 1); // no reload after a failed write
    // No state change at all, not even Loading.
    QVERIFY(m_states.isEmpty());
    QVERIFY(notifier.peek().hasData());
    // The list compares equal to the copy taken before the write.
    QCOMPARE(notifier.peek().value(), before);
}

void TestCariListNotifier::reloadErrorIsNotRaised()
{
    CariListNotifier &notifier = cariListProvider();
    test::run(notifier.future());
    // The delete goes through; the fetch after it fails.
    m_server->on("GET", "/api/caris", ScriptedResponse::json(503, ""));
    // remove() completes without raising although its reload failed; the failure shows only in the
    // notifier's state.
    const auto failure = test::runForError(notifier.remove(2));
    QVERIFY(!failure);
    QVERIFY(notifier.peek().hasError());
    QCOMPARE(errorDisplayText(notifier.peek().error()), QStringLiteral("Exception: Cari listesi alınamadı. (Kod: 503)"));
    // One record left in the backend confirms that the delete itself went through.
    QCOMPARE(m_backend->size(), 1);
}

void TestCariListNotifier::setActiveSendsWholeRecord()
{
    // add() returns a reference to the stored JSON object, so the fields set below are part of
    // what the next fetch serves.
    auto &record = m_backend->add(test::cariJson(5, "CR-0005", "Tam Kayıt", "personel"));
    record["email"] = "tam@kayit.com";
    record["notes"] = "Önemli";
    CariListNotifier &notifier = cariListProvider();
    test::run(notifier.future());
    m_server->clearRequests();
    // setActive builds its body from the record in the loaded list, which is why the first read
    // must finish beforehand.
    test::run(notifier.setActive(5, false));
    const auto &update = m_server->requests().at(0);
    QCOMPARE(update.path, QStringLiteral("/api/caris/5"));
    const boost::json::object body = json::parse(update.body).as_object();
    QCOMPARE(json::text(body.at("cari_code")), QStringLiteral("CR-0005"));
    QCOMPARE(json::text(body.at("cari_type")), QStringLiteral("personel"));
    QCOMPARE(json::text(body.at("email")), QStringLiteral("tam@kayit.com"));
    QCOMPARE(json::text(body.at("notes")), QStringLiteral("Önemli"));
    QCOMPARE(body.at("is_active").as_bool(), false);
    // The id travels only in the path, and created_at is not sent.
    QVERIFY(!body.contains("id"));
    QVERIFY(!body.contains("created_at"));
}

void TestCariListNotifier::setActiveUnknownIdSendsNothing()
{
    // With no data yet, the lookup sees an empty list and fails with the not-found message.
    CariListNotifier &notifier = cariListProvider();
    // Before any data: the list counts as empty.
    QCOMPARE(errorDisplayText(test::runForError(notifier.setActive(1, false))),
             QStringLiteral("Exception: Durumu değiştirilecek cari bulunamadı."));
    test::run(notifier.future());
    m_server->clearRequests();
    // Id 99 is not in the loaded list. The same message comes back, and the request count below
    // shows nothing went out.
    QCOMPARE(errorDisplayText(test::runForError(notifier.setActive(99, false))),
             QStringLiteral("Exception: Durumu değiştirilecek cari bulunamadı."));
    QTest::qWait(20);
    QCOMPARE(m_server->requestCount(), 0);
}

void TestCariListNotifier::editWithoutIdSendsNothing()
{
    CariListNotifier &notifier = cariListProvider();
    test::run(notifier.future());
    m_server->clearRequests();
    // CariModel{} has no id, and edit rejects it before sending any request.
    QCOMPARE(errorDisplayText(test::runForError(notifier.edit(CariModel{}))),
             QStringLiteral("Exception: Güncelleme için cari id bilgisi gerekli."));
    QTest::qWait(20);
    QCOMPARE(m_server->requestCount(), 0);
}

LIDORA_TEST_GUILESS_MAIN(TestCariListNotifier)
#include "tst_cari_list_notifier.moc"
