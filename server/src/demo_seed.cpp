/*
 * Fills a new database with a demo user and a consistent set of demo records. seedDemo first makes
 * sure the demo user exists with the given password. Then, under the database lock and inside one
 * transaction, DemoBuilder writes business partners, stocks, stock movements and work orders whose
 * time stamps are moved back afterwards. A demo_seeded flag in meta makes this happen at most
 * once, and a database already holding records is only flagged. Photo files written during seeding
 * are deleted again if anything throws.
 */
#include "demo_seed.h"

#include "caris.h"
#include "database.h"
#include "demo_pictures.h"
#include "passwords.h"
#include "stock_ledger.h"
#include "stocks.h"
#include "storage.h"
#include "text_util.h"
#include "users.h"
#include "work_orders.h"

#include <cstdio>
#include <ctime>
#include <vector>

namespace lidora::server {

namespace {

bool demoRecordsSeeded(Database &db)
{
    // Only the row's existence matters; its value is the time of seeding.
    auto query = db.prepare("SELECT 1 FROM meta WHERE key = 'demo_seeded'");
    return query.step();
}

void markDemoRecordsSeeded(Database &db)
{
    // The upsert keeps a single flag row even if the key already exists.
    db.prepare("INSERT INTO meta (key, value) VALUES ('demo_seeded', ?1) "
               "ON CONFLICT (key) DO UPDATE SET value = excluded.value").bindAll(nowIso()).run();
}

bool holdsRecords(Database &db)
{
    // One row holding the summed counts of three tables, so a single record in any of them counts.
    auto query = db.prepare("SELECT (SELECT COUNT(*) FROM caris) + (SELECT COUNT(*) FROM stocks) "
                            "+ (SELECT COUNT(*) FROM work_orders)");
    return query.step() && query.int64(0) > 0;
}

// Writes the demo records in the order they happened, with time stamps spread over the last
// two months, through the same stock ledger as the API (so quantities add up).
class DemoBuilder
{
public:
    // m_now is taken once, so every ago() value in one run is measured from the same moment.
    DemoBuilder(Database &db, Storage &storage, std::int64_t userId, std::vector<std::string> &storedFiles)
        : m_db(db), m_storage(storage), m_userId(userId), m_storedFiles(storedFiles), m_now(std::time(nullptr))
    {
    }

    void run();

private:
    struct CariSpec
    {
        const char *code;
        const char *type;
        const char *company;
        const char *authorized;
        const char *phone;
        const char *email;
        const char *taxOffice;
        const char *taxNumber;
        const char *city;
        const char *district;
        const char *address;
        const char *notes;
        bool active;
    };

    // Fractional days are allowed: ago(0.5) is 43200 seconds before m_now.
    std::string ago(double days) const { return isoTime(m_now - static_cast<std::time_t>(days * 86400)); }
    std::int64_t cari(const CariSpec &spec, double daysAgo);
    StockRecord stock(const char *name, const char *unit, double quantity, double purchase, double sale,
                      const char *barcode, const char *description, std::optional<DemoPicture> picture,
                      bool active, double daysAgo);
    void movement(StockRecord &stock, const char *type, double quantity, const std::string &description,
                  double daysAgo, std::optional<std::int64_t> workOrderId = std::nullopt);
    WorkOrderRecord order(StockRecord &stock, double quantity, const char *description, std::int64_t fromCari,
                          std::int64_t toCari, const char *carrier, const char *note, double daysAgo,
                          std::optional<DemoPicture> photo = std::nullopt);
    void addStep(WorkOrderRecord &order, std::int64_t toCari, double quantity, const char *carrier,
                 const char *note, double daysAgo);
    void receive(WorkOrderRecord &order, double received, const char *note, double daysAgo);
    void complete(WorkOrderRecord &order, StockRecord &stock, double daysAgo);
    void cancel(WorkOrderRecord &order, double daysAgo);
    std::string storePicture(const char *folder, DemoPicture picture);

    Database &m_db;
    Storage &m_storage;
    std::int64_t m_userId;
    std::vector<std::string> &m_storedFiles;
    std::time_t m_now;
};

std::int64_t DemoBuilder::cari(const CariSpec &spec, double daysAgo)
{
    CariRecord record;
    record.cariCode = spec.code;
    record.cariType = spec.type;
    record.companyName = spec.company;
    record.authorizedName = spec.authorized;
    record.phone = spec.phone;
    record.email = spec.email;
    record.taxOffice = spec.taxOffice;
    record.taxNumber = spec.taxNumber;
    record.city = spec.city;
    record.district = spec.district;
    record.address = spec.address;
    record.notes = spec.notes;
    record.isActive = spec.active;
    insertCari(m_db, record);
    // The time stamps written on insert are overwritten so the partner appears created daysAgo.
    m_db.prepare("UPDATE caris SET created_at = ?1, updated_at = ?1 WHERE id = ?2").bindAll(ago(daysAgo), record.id).run();
    return record.id;
}

std::string DemoBuilder::storePicture(const char *folder, DemoPicture picture)
{
    std::string path = m_storage.savePhoto(folder, demoPicturePng(picture));
    m_storedFiles.push_back(path);
    return path;
}

StockRecord DemoBuilder::stock(const char *name, const char *unit, double quantity, double purchase, double sale,
                               const char *barcode, const char *description, std::optional<DemoPicture> picture,
                               bool active, double daysAgo)
{
    StockRecord record;
    record.stockCode = nextStockCode(m_db);
    record.name = name;
    record.unit = unit;
    record.purchasePrice = purchase;
    record.salePrice = sale;
    record.barcode = barcode;
    record.description = description;
    record.isActive = active;
    // The picture is stored before the insert so its path goes into the record, and its file is
    // listed in m_storedFiles for removal on failure.
    if (picture)
        record.photoPath = storePicture("stocks", *picture);
    insertStock(m_db, record);
    m_db.prepare("UPDATE stocks SET created_at = ?1 WHERE id = ?2").bindAll(ago(daysAgo), record.id).run();
    // The quantity argument is never written to the record. It enters as an opening in movement
    // through the ledger, so stock level and movement history start out matching.
    movement(record, "in", quantity, "Açılış stoğu", daysAgo);
    return record;
}

void DemoBuilder::movement(StockRecord &stock, const char *type, double quantity, const std::string &description,
                           double daysAgo, std::optional<std::int64_t> workOrderId)
{
    // The ledger gets the stock by reference. The new movement and the stock's updated_at are then
    // backdated to the same moment.
    const MovementRecord booked = bookMovement(m_db, stock, type, quantity, description, workOrderId, m_userId);
    const std::string when = ago(daysAgo);
    m_db.prepare("UPDATE stock_movements SET created_at = ?1, updated_at = ?1 WHERE id = ?2").bindAll(when, booked.id).run();
    m_db.prepare("UPDATE stocks SET updated_at = ?1 WHERE id = ?2").bindAll(when, stock.id).run();
}

WorkOrderRecord DemoBuilder::order(StockRecord &stock, double quantity, const char *description,
                                   std::int64_t fromCari, std::int64_t toCari, const char *carrier, const char *note,
                                   double daysAgo, std::optional<DemoPicture> photo)
{
    WorkOrderRecord record;
    record.code = nextWorkOrderCode(m_db);
    record.stockId = stock.id;
    record.initialQuantity = quantity;
    record.unit = stock.unit;
    record.description = description;
    record.createdBy = m_userId;
    insertWorkOrder(m_db, record);
    const std::string when = ago(daysAgo);
    m_db.prepare("UPDATE work_orders SET created_at = ?1, updated_at = ?1 WHERE id = ?2").bindAll(when, record.id).run();

    // Every order starts with step 1 carrying the whole quantity from fromCari to toCari, sent at
    // the order's creation time. Only this first step can carry a photo.
    StepRecord step;
    step.workOrderId = record.id;
    step.stepNo = 1;
    step.fromCariId = fromCari;
    step.toCariId = toCari;
    step.carrierName = carrier;
    step.sentQuantity = quantity;
    step.note = note;
    step.sentAt = when;
    step.userId = m_userId;
    if (photo)
        step.photoPath = storePicture("work-orders", *photo);
    insertStep(m_db, step);
    m_db.prepare("UPDATE work_order_steps SET created_at = ?1, updated_at = ?1 WHERE id = ?2").bindAll(when, step.id).run();
    // Kept in record.steps because addStep, receive and complete read the last step from there,
    // not from the database.
    record.steps.push_back(step);

    // The sent quantity leaves stock as an out movement tied to the order id, and only complete
    // books any of it back.
    movement(stock, "out", quantity, "İş emri " + record.code + " ile çıkış", daysAgo, record.id);
    return record;
}

void DemoBuilder::addStep(WorkOrderRecord &order, std::int64_t toCari, double quantity, const char *carrier,
                          const char *note, double daysAgo)
{
    // Each new step starts where the previous one ended: its source is the last destination and
    // its number one higher. The first order's chain runs depo to eloksal, then eloksal to boya.
    const StepRecord &last = *lastStep(order);
    StepRecord step;
    step.workOrderId = order.id;
    step.stepNo = last.stepNo + 1;
    step.fromCariId = last.toCariId;
    step.toCariId = toCari;
    step.carrierName = carrier;
    step.sentQuantity = quantity;
    step.note = note;
    step.sentAt = ago(daysAgo);
    step.userId = m_userId;
    insertStep(m_db, step);
    m_db.prepare("UPDATE work_order_steps SET created_at = ?1, updated_at = ?1 WHERE id = ?2")
        .bindAll(step.sentAt, step.id)
        .run();
    order.steps.push_back(step);
}

void DemoBuilder::receive(WorkOrderRecord &order, double received, const char *note, double daysAgo)
{
    // Always works on the newest step. Receiving 97 of 100 sent records a waste of 3, rounded by
    // roundQuantity.
    StepRecord &step = order.steps.back();
    step.receivedQuantity = received;
    step.wasteQuantity = roundQuantity(step.sentQuantity - received);
    step.status = stepReceived;
    step.receivedAt = ago(daysAgo);
    // An empty note leaves the step note alone; otherwise it is appended on a new line after the
    // sending note.
    if (*note)
        step.note = step.note.empty() ? std::string(note) : step.note + "\n" + note;
    saveReceipt(m_db, step);
    m_db.prepare("UPDATE work_order_steps SET updated_at = ?1 WHERE id = ?2").bindAll(*step.receivedAt, step.id).run();
}

void DemoBuilder::complete(WorkOrderRecord &order, StockRecord &stock, double daysAgo)
{
    // Only the last step's received quantity returns to stock, or 0 if it was never received. The
    // first order sends 100 out and gets 95 back; the missing 5 is the waste of its two steps, 3
    // plus 2.
    movement(stock, "in", lastStep(order)->receivedQuantity.value_or(0),
             "İş emri " + order.code + " tamamlandı, stoğa dönüş", daysAgo, order.id);
    setWorkOrderStatus(m_db, order.id, orderCompleted);
    m_db.prepare("UPDATE work_orders SET updated_at = ?1 WHERE id = ?2").bindAll(ago(daysAgo), order.id).run();
}

void DemoBuilder::cancel(WorkOrderRecord &order, double daysAgo)
{
    // Only the status changes. No movement is booked, so a cancelled order's quantity stays out of
    // stock.
    setWorkOrderStatus(m_db, order.id, orderCancelled);
    m_db.prepare("UPDATE work_orders SET updated_at = ?1 WHERE id = ?2").bindAll(ago(daysAgo), order.id).run();
}

void DemoBuilder::run()
{
    // Partners come first because the orders below need the ids of depo and the fason partners;
    // the other return values are ignored.
    cari({"CR-0001", "musteri", "Anadolu Makina San. ve Tic. A.Ş.", "Mehmet Kaya",
                                       "0216 555 10 20", "satinalma@anadolumakina.com.tr", "Tuzla", "0680012345",
                                       "İstanbul", "Tuzla", "Aydınlı OSB, 4. Sokak No: 12", "Yıllık sözleşmeli müşteri.",
                                       true},
                                      60);
    cari({"CR-0002", "musteri", "Ege Mobilya Ltd. Şti.", "Ayşe Çelik", "0232 444 30 40", "info@egemobilya.com.tr",
          "Bornova", "3250098765", "İzmir", "Bornova", "Işıkkent Sanayi Sitesi B Blok No: 7", "", true},
         59);
    cari({"CR-0003", "tedarikci", "Kuzey Metal Tedarik A.Ş.", "Hasan Öztürk", "0262 333 50 60",
          "siparis@kuzeymetal.com.tr", "Gebze", "5790011223", "Kocaeli", "Gebze", "GOSB İhsan Dede Cad. No: 3",
          "Alüminyum ve sac tedarikçisi.", true},
         58);
    cari({"CR-0004", "tedarikci", "Marmara Kimya Ltd. Şti.", "Elif Arslan", "0224 222 70 80",
          "satis@marmarakimya.com.tr", "Nilüfer", "6110044556", "Bursa", "Nilüfer", "Nilüfer OSB Mavi Cad. No: 21",
          "Toz boya ve kimyasallar.", true},
         58);
    const std::int64_t eloksal = cari({"CR-0005", "fason", "Parlak Eloksal Atölyesi", "Murat Şahin",
                                       "0212 666 11 22", "atolye@parlakeloksal.com.tr", "İkitelli", "7220033441",
                                       "İstanbul", "Başakşehir", "İkitelli OSB Metal İş Sitesi 8. Blok No: 14",
                                       "Eloksal ve kumlama.", true},
                                      57);
    const std::int64_t boya = cari({"CR-0006", "fason", "Usta Boya Kaplama", "Kemal Usta", "0212 777 33 44",
                                    "kemal@ustaboya.com.tr", "Esenyurt", "8830055667", "İstanbul", "Esenyurt",
                                    "Akçaburgaz Mah. 3012. Sok. No: 9", "Elektrostatik toz boya.", true},
                                   57);
    const std::int64_t cnc = cari({"CR-0007", "fason", "Hassas CNC İşleme", "Burak Aydın", "0312 888 55 66",
                                   "uretim@hassascnc.com.tr", "Sincan", "9440077889", "Ankara", "Sincan",
                                   "Ankara 1. OSB Ahi Evran Cad. No: 40", "CNC torna ve freze.", true},
                                  56);
    const std::int64_t kaynak = cari({"CR-0008", "fason", "Demir Kaynak Atölyesi", "Ali Usta", "0332 999 77 88",
                                      "demirkaynak@example.com.tr", "Selçuk", "1050099001", "Konya", "Selçuklu",
                                      "Büsan OSB Kosgeb Cad. No: 15", "Kaynak ve montaj.", true},
                                     55);
    cari({"CR-0009", "personel", "Ahmet Yılmaz", "Ahmet Yılmaz", "0532 111 22 33", "ahmet.yilmaz@orvessa.com.tr",
          "", "", "İstanbul", "Pendik", "", "Sevkiyat sorumlusu.", true},
         54);
    cari({"CR-0010", "personel", "Zeynep Demir", "Zeynep Demir", "0533 444 55 66", "zeynep.demir@orvessa.com.tr",
          "", "", "İstanbul", "Kadıköy", "", "Kalite kontrol.", true},
         54);
    cari({"CR-0011", "diger", "Hızlı Lojistik Taşımacılık", "Serkan Koç", "0850 222 33 44",
          "operasyon@hizlilojistik.com.tr", "Beylikdüzü", "4560012312", "İstanbul", "Beylikdüzü",
          "Beylikdüzü OSB Mermerciler Cad. No: 2", "Anlaşmalı nakliyeci.", true},
         53);
    const std::int64_t depo = cari({"CR-0012", "diger", "Orvessa Ana Depo", "Depo Sorumlusu", "0216 555 00 00",
                                    "depo@orvessa.com.tr", "", "", "İstanbul", "Ümraniye",
                                    "Dudullu OSB 1. Cad. No: 8", "Malzemenin çıktığı ana depo.", true},
                                   53);
    // This inactive partner, together with the inactive stock below, gives the demo records in
    // both states.
    cari({"CR-0013", "tedarikci", "Eski Tedarikçi Ltd. Şti.", "Osman Er", "0212 000 00 00", "", "Bağcılar",
          "2220000000", "İstanbul", "Bağcılar", "", "Çalışma durduruldu.", false},
         52);

    // Stocks are created 45 to 42 days back, after all partners, so every movement and order that
    // follows comes later than its stock's opening.
    StockRecord profil = stock("Alüminyum Profil 40x40", "KG", 500, 95.5, 130, "8690001000011",
                               "6063 alaşım, 6 metre boy", DemoPicture::Profiles, true, 45);
    StockRecord sac = stock("Sac Levha 2 mm DKP", "ADET", 120, 850, 1100, "8690001000028", "1000x2000 mm levha",
                            DemoPicture::Sheet, true, 45);
    StockRecord boru = stock("Paslanmaz Boru Ø25", "MT", 300, 60, 85, "8690001000035", "AISI 304, 1.5 mm et",
                             DemoPicture::Tubes, true, 44);
    StockRecord rakor = stock("Pirinç Rakor 1/2\"", "ADET", 2000, 12.75, 19.9, "8690001000042", "Dişli bağlantı",
                              std::nullopt, true, 44);
    StockRecord tozBoya = stock("Elektrostatik Toz Boya RAL 9005", "KG", 80, 210, 290, "8690001000059",
                                "Mat siyah, 25 kg koli", DemoPicture::Powder, true, 43);
    stock("Çelik Mil Ø20", "MT", 150, 48, 70, "", "C45 çekme mil", std::nullopt, true, 43);
    StockRecord kapak = stock("Plastik Kapak 32 mm", "ADET", 5000, 0.85, 1.4, "8690001000073",
                              "Mavi, profil tapası", DemoPicture::Caps, true, 42);
    stock("Eski Model Menteşe", "ADET", 40, 7.5, 11, "", "Üretimden kalktı", std::nullopt, false, 42);

    // From here the calls run in falling daysAgo order, so later records carry later time stamps.
    // Tracing profil: opening 500, 100 out with the first order, 95 back on completion, 200 bought
    // six days ago.
    movement(rakor, "out", 300, "Üretime çıkış", 40);

    WorkOrderRecord first = order(profil, 100, "Eloksal ve boya, Anadolu Makina siparişi", depo, eloksal,
                                  "Hızlı Lojistik", "Gümüş eloksal", 35, DemoPicture::Crate);
    receive(first, 97, "3 kg çizik profil ayrıldı.", 33);
    addStep(first, boya, 97, "Ahmet Yılmaz", "RAL 9005 boya", 32);
    movement(tozBoya, "in", 40, "Marmara Kimya'dan alım", 30);
    receive(first, 95, "Ürünler kontrol edilerek teslim alındı.", 28);
    complete(first, profil, 27);

    // This order stays open. The first receipt loses 2 sheets, and the 38 left are sent on to boya
    // at day 10 with no receipt yet.
    WorkOrderRecord second = order(sac, 40, "Kesim ve boya", depo, cnc, "Hızlı Lojistik", "Lazer kesim, çapak alma",
                                   25);
    receive(second, 38, "2 levha hatalı kesim.", 22);

    WorkOrderRecord third = order(tozBoya, 20, "Müşteri siparişi iptal edildi", depo, boya, "Ahmet Yılmaz",
                                  "Numune boyama", 20);
    // An empty note keeps the step note as sent; the order is then cancelled with its 20 still
    // booked out.
    receive(third, 20, "", 19);
    cancel(third, 18);

    movement(boru, "adjustment", 295, "Sayım sonucu 295", 15);

    // Left open after its first receipt: 1000 sent out, 990 received.
    WorkOrderRecord fourth = order(kapak, 1000, "Baskılı kapak", depo, cnc, "Zeynep Demir", "Logo baskısı", 12);
    receive(fourth, 990, "10 adet baskı hatası.", 9);

    addStep(second, boya, 38, "Zeynep Demir", "Fırın boya, siyah", 10);

    movement(profil, "in", 200, "Kuzey Metal'den alım", 6);
    movement(kapak, "out", 500, "Müşteri sevkiyatı", 6);

    // The newest order is only sent, with no receipt.
    order(boru, 60, "Flanşlı boru imalatı", depo, kaynak, "Hızlı Lojistik", "Flanş kaynağı, sızdırmazlık testi", 3);

    movement(sac, "in", 20, "Kuzey Metal'den alım", 1);
}

} // namespace

void seedDemo(Database &db, Storage &storage, const std::string &password)
{
    // Each database call takes the lock only for its own duration, so password hashing runs while
    // no lock is held.
    std::optional<UserRecord> user;
    {
        auto lock = db.lock();
        user = findUserByEmail(db, demoEmail);
    }
    std::int64_t userId = 0;
    if (user) {
        userId = user->id;
        // An existing demo user whose stored hash does not match gets a new one, so the given
        // password works after seeding.
        if (!verifyPassword(user->passwordHash, password)) {
            const std::string hash = hashPassword(password);
            auto lock = db.lock();
            updatePasswordHash(db, userId, hash);
        }
    } else {
        const std::string hash = hashPassword(password);
        auto lock = db.lock();
        userId = insertUser(db, "Demo Kullanıcı", demoEmail, hash);
    }

    // From here the lock is held to the end, so the checks and the seeding cannot interleave with
    // other work that goes through this lock.
    auto lock = db.lock();
    if (demoRecordsSeeded(db))
        return;
    // Any existing partner, stock or work order skips seeding with a message. The flag is still
    // set, so later starts do not check again.
    if (holdsRecords(db)) {
        std::fprintf(stderr, "lidora-server: demo records not added, the database already holds records\n");
        markDemoRecordsSeeded(db);
        return;
    }
    std::vector<std::string> storedFiles;
    try {
        // The records and the flag are written in one transaction, so either all of them are
        // committed or none.
        Transaction transaction(db);
        DemoBuilder(db, storage, userId, storedFiles).run();
        markDemoRecordsSeeded(db);
        transaction.commit();
    } catch (...) {
        // Picture files lie outside the transaction, so those written so far are removed before
        // the error is passed on.
        for (const auto &path : storedFiles)
            storage.remove(path);
        throw;
    }
}

} // namespace lidora::server
