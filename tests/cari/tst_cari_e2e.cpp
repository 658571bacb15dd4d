// One current account through its whole life against a running lidora-server, using the real
// services and the shared list: create, find by search, edit, deactivate, delete.

#include "core/network/errors.h"
#include "features/auth/data/services/auth_service.h"
#include "features/cari/presentation/providers/cari_providers.h"
#include "features/cari/presentation/widgets/cari_list_model.h"
#include "server_process.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QTest>

using namespace lidora;

class TestCariEndToEnd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void wholeLife();

private:
    test::ServerProcess m_server;
};

namespace {

QList<qint64> search(const CariList &caris, const QString &text, bool activeOnly = false)
{
    CariSearchIndex index;
    index.reset(caris);
    CariListFilter filter;
    filter.search = text.trimmed();
    filter.activeOnly = activeOnly;
    QList<qint64> ids;
    for (int position : index.filter(filter))
        ids << index.records()[position].id.value_or(0);
    return ids;
}

} // namespace

void TestCariEndToEnd::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

void TestCariEndToEnd::wholeLife()
{
    test::ScopedConfig config(m_server.baseUrl());
    test::TestScope scope;
    test::run(AuthService{}.login(m_server.demoEmail(), m_server.demoPassword()));

    CariListNotifier &list = cariListProvider();
    const CariList before = test::run(list.future());
    CariApiService &service = cariApiServiceProvider();

    // Create with the next free code.
    const QString code = test::run(service.nextCariCode());
    QVERIFY(code.startsWith(QStringLiteral("CR-")));
    CariModel cari;
    cari.cariCode = code;
    cari.cariType = CariType::fason;
    cari.companyName = QStringLiteral("Zümrüt Işıl Kaplama Ltd.");
    cari.authorizedName = QStringLiteral("İlkay Öztürk");
    cari.phone = QStringLiteral("(0332) 555 44 33");
    cari.email = QStringLiteral("uretim@zumrutkaplama.com.tr");
    cari.city = QStringLiteral("Konya");
    cari.district = QStringLiteral("Karatay");
    cari.notes = QStringLiteral("Kaplama hattı");
    const qint64 id = test::run(list.create(cari));
    QVERIFY(id > 0);
    QVERIFY(list.peek().hasData());
    QCOMPARE(list.peek().value().size(), before.size() + 1);

    // The same code again is refused with the server's own sentence.
    const auto duplicate = test::runForError(list.create(cari));
    QVERIFY(duplicate);
    QVERIFY2(cleanedErrorText(duplicate).contains(QStringLiteral("kod")), qPrintable(errorDisplayText(duplicate)));
    QCOMPARE(list.peek().value().size(), before.size() + 1);

    // Found by search: the e-mail part, and the company in capitals with blanks around.
    QVERIFY(search(list.peek().value(), QStringLiteral("zumrutkaplama")).contains(id));
    QVERIFY(search(list.peek().value(), QStringLiteral("  KAPLAMA LTD ")).contains(id));
    QVERIFY(search(list.peek().value(), QStringLiteral("karatay")).contains(id));
    QCOMPARE(search(list.peek().value(), QString()).first(), id); // newest first

    // Edit.
    std::optional<CariModel> stored = test::run(service.fetchCariById(id));
    QVERIFY(stored);
    QCOMPARE(stored->companyName, cari.companyName);
    QCOMPARE(stored->cariType, CariType::fason);
    QVERIFY(!stored->createdAt.isEmpty());
    CariModel changed = *stored;
    changed.companyName = QStringLiteral("Zümrüt Kaplama A.Ş.");
    changed.taxNumber = QStringLiteral("9876543210");
    test::run(list.edit(changed));
    stored = test::run(service.fetchCariById(id));
    QCOMPARE(stored->companyName, QStringLiteral("Zümrüt Kaplama A.Ş."));
    QCOMPARE(stored->taxNumber, QStringLiteral("9876543210"));
    QCOMPARE(stored->cariCode, code);

    // Deactivate: the list follows, and the active-only search drops it.
    test::run(list.setActive(id, false));
    QVERIFY(test::run(service.fetchCariById(id))->isActive == false);
    QVERIFY(search(list.peek().value(), QStringLiteral("zümrüt")).contains(id));
    QVERIFY(!search(list.peek().value(), QStringLiteral("zümrüt"), true).contains(id));

    // Delete: gone from the list, and reading it gives no record.
    test::run(list.remove(id));
    QVERIFY(!search(list.peek().value(), QStringLiteral("zümrüt")).contains(id));
    QVERIFY(!test::run(service.fetchCariById(id)).has_value());
    QCOMPARE(list.peek().value().size(), before.size());
    // The freed code is the next one offered again.
    QCOMPARE(test::run(service.nextCariCode()), code);
}

LIDORA_TEST_GUILESS_MAIN(TestCariEndToEnd)
#include "tst_cari_e2e.moc"
