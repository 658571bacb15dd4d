/*
 * Checks the built-in table of Turkey's 81 provinces against the expected lists here. It tests
 * province order and each province's district count, with a total of 973. It tests the shape of
 * each name, the rule that non-metropolitan lists start with one "Merkez" and the rest are
 * alphabetical, a few full lists, and the single-"Merkez" answer for any name that is not a
 * province. turkishLetterIndex and turkishLess give Turkish alphabetical order by letter position.
 * QString's own comparison goes by UTF-16 code units, which would put Ç, Ş, İ and the like after
 * Z. isTurkishName limits names to one capital followed by lower-case Turkish letters in NFC form.
 */
#include "common_data/turkey/city_district_data.h"
#include "test_main.h"

#include <QSet>
#include <QTest>

#include <algorithm>
#include <initializer_list>

using lidora::CityDistrictData;

namespace {

// One expected province: `name` is turned into a QString with fromUtf8 wherever it is compared.
struct ExpectedProvince
{
    const char *name; // UTF-8
    int districtCount;
};

// The provinces in Turkish alphabetical order with their official district counts.
const ExpectedProvince kExpected[] = {
    {"Adana", 15}, {"Adıyaman", 9}, {"Afyonkarahisar", 18}, {"Ağrı", 8}, {"Aksaray", 8},
    {"Amasya", 7}, {"Ankara", 25}, {"Antalya", 19}, {"Ardahan", 6}, {"Artvin", 9}, {"Aydın", 17},
    {"Balıkesir", 20}, {"Bartın", 4}, {"Batman", 6}, {"Bayburt", 3}, {"Bilecik", 8}, {"Bingöl", 8},
    {"Bitlis", 7}, {"Bolu", 9}, {"Burdur", 11}, {"Bursa", 17}, {"Çanakkale", 12}, {"Çankırı", 12},
    {"Çorum", 14}, {"Denizli", 19}, {"Diyarbakır", 17}, {"Düzce", 8}, {"Edirne", 9}, {"Elazığ", 11},
    {"Erzincan", 9}, {"Erzurum", 20}, {"Eskişehir", 14}, {"Gaziantep", 9}, {"Giresun", 16},
    {"Gümüşhane", 6}, {"Hakkari", 5}, {"Hatay", 15}, {"Iğdır", 4}, {"Isparta", 13}, {"İstanbul", 39},
    {"İzmir", 30}, {"Kahramanmaraş", 11}, {"Karabük", 6}, {"Karaman", 6}, {"Kars", 8},
    {"Kastamonu", 20}, {"Kayseri", 16}, {"Kırıkkale", 9}, {"Kırklareli", 8}, {"Kırşehir", 7},
    {"Kilis", 4}, {"Kocaeli", 12}, {"Konya", 31}, {"Kütahya", 13}, {"Malatya", 13}, {"Manisa", 17},
    {"Mardin", 10}, {"Mersin", 13}, {"Muğla", 13}, {"Muş", 6}, {"Nevşehir", 8}, {"Niğde", 6},
    {"Ordu", 19}, {"Osmaniye", 7}, {"Rize", 12}, {"Sakarya", 16}, {"Samsun", 17}, {"Siirt", 7},
    {"Sinop", 9}, {"Sivas", 17}, {"Şanlıurfa", 13}, {"Şırnak", 7}, {"Tekirdağ", 11}, {"Tokat", 12},
    {"Trabzon", 18}, {"Tunceli", 8}, {"Uşak", 6}, {"Van", 13}, {"Yalova", 6}, {"Yozgat", 14},
    {"Zonguldak", 8},
};

// Provinces with a metropolitan municipality: no "Merkez" district, all districts alphabetical.
const char *const kMetropolitan[] = {
    "Adana", "Ankara", "Antalya", "Aydın", "Balıkesir", "Bursa", "Denizli", "Diyarbakır", "Erzurum",
    "Eskişehir", "Gaziantep", "Hatay", "İstanbul", "İzmir", "Kahramanmaraş", "Kayseri", "Kocaeli",
    "Konya", "Malatya", "Manisa", "Mardin", "Mersin", "Muğla", "Ordu", "Sakarya", "Samsun",
    "Şanlıurfa", "Tekirdağ", "Trabzon", "Van",
};

// Turns UTF-8 literals into a QStringList, so lists with Turkish letters can be written as plain
// char literals.
QStringList fromUtf8List(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list.append(QString::fromUtf8(name));
    return list;
}

// Position of a letter in the Turkish alphabet, ignoring case (I is the capital of ı, İ of i);
// -1 for anything that is not a Turkish letter.
int turkishLetterIndex(QChar c)
{
    static const QString lower = QString::fromUtf8("abcçdefgğhıijklmnoöprsştuüvyz");
    static const QString upper = QString::fromUtf8("ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ");
    // Characters outside the alphabet, such as q, x, a blank or a combining mark, are found in
    // neither string and get -1, so they sort before every letter.
    const qsizetype at = lower.indexOf(c);
    return int(at >= 0 ? at : upper.indexOf(c));
}

// Compares letter positions one by one, and the first difference decides. Example: in "Çınarcık"
// against "Çiftlikköy", Ç ties at 3, then ı at 10 beats i at 11, so the result is true.
bool turkishLess(const QString &a, const QString &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int x = turkishLetterIndex(a.at(i));
        const int y = turkishLetterIndex(b.at(i));
        if (x != y)
            return x < y;
    }
    // When one name is a prefix of the other, the shorter one comes first.
    return a.size() < b.size();
}

// A capital Turkish letter followed by lower-case Turkish letters only, in composed (NFC) form:
// catches empty names, stray blanks, look-alike letters from other alphabets and decomposed marks.
bool isTurkishName(const QString &name)
{
    // Rejects an empty name and any name that does not start with a capital before the per-letter
    // loop runs.
    if (name.isEmpty() || !name.at(0).isUpper())
        return false;
    // A letter written as a base plus a combining mark changes under NFC, so the name is rejected
    // even if it looks right.
    if (name.normalized(QString::NormalizationForm_C) != name)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // From the second character on, every letter must be lower case, so a district name may
        // only be one word with one capital; a blank, a hyphen or a second capital fails it.
        if (turkishLetterIndex(c) < 0 || (i > 0 && !c.isLower()))
            return false;
    }
    return true;
}

} // namespace

class TestCityDistrictData : public QObject
{
    Q_OBJECT

private slots:
    void citiesAreTheProvincesInTurkishOrder();
    void districtList_data();
    void districtList();
    void districtCountsSumTo973();
    void fullRows_data();
    void fullRows();
    void firstDistrict_data();
    void firstDistrict();
    void currentOfficialNames();
    void unknownProvince_data();
    void unknownProvince();
    void lookupReturnsTheTablesOwnList();
};

// Checks the province list, its order and the district table's row keys against one expected list.
void TestCityDistrictData::citiesAreTheProvincesInTurkishOrder()
{
    QStringList expected;
    for (const ExpectedProvince &p : kExpected)
        expected.append(QString::fromUtf8(p.name));
    // Guards the expected list itself: 81 entries.
    QCOMPARE(expected.size(), 81);

    const QStringList &cities = CityDistrictData::cities();
    QCOMPARE(cities, expected);
    // A second, independent check: the table's list must also pass turkishLess, not just match the
    // expected list.
    QVERIFY(std::is_sorted(cities.cbegin(), cities.cend(), turkishLess));

    // The district table has the same 81 keys in the same order.
    QStringList keys;
    for (const lidora::CityDistricts &row : CityDistrictData::districtTable())
        keys.append(row.city);
    QCOMPARE(keys, expected);
}

// One row per province, carrying its expected count and whether it is metropolitan.
void TestCityDistrictData::districtList_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("metropolitan");

    QSet<QString> metropolitan;
    for (const char *name : kMetropolitan)
        metropolitan.insert(QString::fromUtf8(name));
    // A duplicate in kMetropolitan would shrink the set below 30.
    QCOMPARE(metropolitan.size(), 30);

    for (const ExpectedProvince &p : kExpected) {
        const QString name = QString::fromUtf8(p.name);
        QTest::newRow(p.name) << name << p.districtCount << metropolitan.contains(name);
    }
}

// Count, well-formed names, no duplicates and the ordering rule of each province's list.
void TestCityDistrictData::districtList()
{
    QFETCH(QString, city);
    QFETCH(int, count);
    QFETCH(bool, metropolitan);

    const QStringList &districts = CityDistrictData::districtsForCity(city);
    QCOMPARE(districts.size(), qsizetype(count));

    for (const QString &district : districts)
        QVERIFY2(isTurkishName(district), qPrintable(district));
    // Building a set from the list drops duplicates, so equal sizes mean every district appears
    // once.
    QCOMPARE(QSet<QString>(districts.cbegin(), districts.cend()).size(), districts.size());

    const QString merkez = QStringLiteral("Merkez");
    // Non-metropolitan lists start with "Merkez", which stands outside alphabetical order, so the
    // sort check starts one place later. Example: Bayburt is "Merkez", "Aydıntepe", "Demirözü".
    auto sortedFrom = districts.cbegin();
    if (metropolitan) {
        QVERIFY(!districts.contains(merkez));
    } else {
        QCOMPARE(districts.first(), merkez);
        QCOMPARE(districts.count(merkez), qsizetype(1));
        ++sortedFrom;
    }
    // is_sorted_until returns the first element that breaks the order, and the failure message
    // names it.
    const auto unsorted = std::is_sorted_until(sortedFrom, districts.cend(), turkishLess);
    // The ternary dereferences `unsorted` only when it is not the end.
    QVERIFY2(unsorted == districts.cend(),
             qPrintable(QStringLiteral("out of order: ") + (unsorted == districts.cend() ? QString() : *unsorted)));
}

// The district counts across all 81 rows must add up to 973.
void TestCityDistrictData::districtCountsSumTo973()
{
    qsizetype total = 0;
    for (const lidora::CityDistricts &row : CityDistrictData::districtTable())
        total += row.districts.size();
    QCOMPARE(total, qsizetype(973));
}

// Complete lists for two metropolitan provinces, Konya and Ankara, and two non-metropolitan ones,
// whose lists begin with "Merkez".
void TestCityDistrictData::fullRows_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QStringList>("districts");

    QTest::newRow("Konya") << QStringLiteral("Konya") << fromUtf8List({
        "Ahırlı", "Akören", "Akşehir", "Altınekin", "Beyşehir", "Bozkır", "Cihanbeyli", "Çeltik",
        "Çumra", "Derbent", "Derebucak", "Doğanhisar", "Emirgazi", "Ereğli", "Güneysınır", "Hadim",
        "Halkapınar", "Hüyük", "Ilgın", "Kadınhanı", "Karapınar", "Karatay", "Kulu", "Meram",
        "Sarayönü", "Selçuklu", "Seydişehir", "Taşkent", "Tuzlukçu", "Yalıhüyük", "Yunak"});
    QTest::newRow("Ankara") << QStringLiteral("Ankara") << fromUtf8List({
        "Akyurt", "Altındağ", "Ayaş", "Bala", "Beypazarı", "Çamlıdere", "Çankaya", "Çubuk",
        "Elmadağ", "Etimesgut", "Evren", "Gölbaşı", "Güdül", "Haymana", "Kahramankazan", "Kalecik",
        "Keçiören", "Kızılcahamam", "Mamak", "Nallıhan", "Polatlı", "Pursaklar", "Sincan",
        "Şereflikoçhisar", "Yenimahalle"});
    QTest::newRow("Bayburt") << QStringLiteral("Bayburt")
                             << fromUtf8List({"Merkez", "Aydıntepe", "Demirözü"});
    // "Çınarcık" before "Çiftlikköy": ı comes before i in the Turkish alphabet.
    QTest::newRow("Yalova") << QStringLiteral("Yalova") << fromUtf8List({
        "Merkez", "Altınova", "Armutlu", "Çınarcık", "Çiftlikköy", "Termal"});
}

void TestCityDistrictData::fullRows()
{
    QFETCH(QString, city);
    QFETCH(QStringList, districts);
    // Compares the whole list, so the order is checked as well as the contents.
    QCOMPARE(CityDistrictData::districtsForCity(city), districts);
}

// For metropolitan provinces the first district is the alphabetically first; otherwise it is
// "Merkez".
void TestCityDistrictData::firstDistrict_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("first");

    QTest::newRow("Adana") << QStringLiteral("Adana") << QString::fromUtf8("Aladağ");
    QTest::newRow("Ankara") << QStringLiteral("Ankara") << QStringLiteral("Akyurt");
    QTest::newRow("İstanbul") << QString::fromUtf8("İstanbul") << QStringLiteral("Adalar");
    QTest::newRow("İzmir") << QString::fromUtf8("İzmir") << QString::fromUtf8("Aliağa");
    QTest::newRow("Konya") << QStringLiteral("Konya") << QString::fromUtf8("Ahırlı");
    QTest::newRow("Bayburt") << QStringLiteral("Bayburt") << QStringLiteral("Merkez");
    QTest::newRow("Zonguldak") << QStringLiteral("Zonguldak") << QStringLiteral("Merkez");
}

void TestCityDistrictData::firstDistrict()
{
    QFETCH(QString, city);
    QFETCH(QString, first);
    QCOMPARE(CityDistrictData::districtsForCity(city).first(), first);
}

// The lists follow the names in force since 2017, not the older ones.
void TestCityDistrictData::currentOfficialNames()
{
    // Each pair checks that the current name is present and the older one absent.
    const QStringList &istanbul = CityDistrictData::districtsForCity(QString::fromUtf8("İstanbul"));
    QVERIFY(istanbul.contains(QString::fromUtf8("Eyüpsultan")));
    QVERIFY(!istanbul.contains(QString::fromUtf8("Eyüp")));

    const QStringList &ankara = CityDistrictData::districtsForCity(QStringLiteral("Ankara"));
    QVERIFY(ankara.contains(QStringLiteral("Kahramankazan")));
    QVERIFY(!ankara.contains(QStringLiteral("Kazan")));
}

void TestCityDistrictData::unknownProvince_data()
{
    QTest::addColumn<QString>("city");

    QTest::newRow("capitals") << QStringLiteral("KONYA");
    QTest::newRow("lower case") << QStringLiteral("konya");
    QTest::newRow("trailing blank") << QStringLiteral("Konya ");
    QTest::newRow("leading blank") << QStringLiteral(" Konya");
    QTest::newRow("empty") << QStringLiteral("");
    QTest::newRow("null") << QString();
    QTest::newRow("I without dot for İ") << QStringLiteral("Istanbul");
    QTest::newRow("Turkish capitals") << QString::fromUtf8("İSTANBUL");
    QTest::newRow("foreign city") << QStringLiteral("Berlin");
    QTest::newRow("a district, not a province") << QString::fromUtf8("Kadıköy");
}

void TestCityDistrictData::unknownProvince()
{
    QFETCH(QString, city);
    // Every unknown name, including empty and null, gets a one-element list holding "Merkez".
    QCOMPARE(CityDistrictData::districtsForCity(city), QStringList{QStringLiteral("Merkez")});
}

// Callers get the table's own constant list, not a copy built per call.
void TestCityDistrictData::lookupReturnsTheTablesOwnList()
{
    const QList<lidora::CityDistricts> &table = CityDistrictData::districtTable();
    const qsizetype konya = CityDistrictData::cities().indexOf(QStringLiteral("Konya"));
    QVERIFY(konya >= 0);
    // Compares addresses: the reference returned must be the districts member of Konya's row in
    // the table.
    QCOMPARE(&CityDistrictData::districtsForCity(QStringLiteral("Konya")), &table.at(konya).districts);
    // Two different unknown names must give the same object, so there is one shared fallback list.
    QCOMPARE(&CityDistrictData::districtsForCity(QStringLiteral("konya")),
             &CityDistrictData::districtsForCity(QStringLiteral("Berlin")));
}

LIDORA_TEST_GUILESS_MAIN(TestCityDistrictData)
#include "tst_city_district_data.moc"
