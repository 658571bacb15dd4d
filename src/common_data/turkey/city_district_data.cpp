/*
 * Builds, once per run, a lookup table of Turkey's provinces and their districts from compiled-in
 * UTF-16 literals, and serves it through three static CityDistrictData accessors. Each province
 * has its own constexpr array of string views, and kRows ties those arrays to province names;
 * static_asserts check the province and district counts at compile time. The first call to table()
 * runs buildTable, which wraps every literal in a QString without copying it and fills the ordered
 * city list, the per-province rows, a name-to-row hash and a one-entry fallback list. Every
 * accessor returns a reference into that single table, which stays valid for the rest of the run.
 */
#include "common_data/turkey/city_district_data.h"

#include <QHash>

#include <span>
#include <string_view>

namespace lidora {

namespace {

// Official district names (the set in force since 2017). Metropolitan provinces: alphabetical.
// Other provinces: "Merkez" first, then alphabetical. Turkish alphabetical order throughout.
constexpr std::u16string_view kAdana[] = {
    u"Aladağ", u"Ceyhan", u"Çukurova", u"Feke", u"İmamoğlu", u"Karaisalı", u"Karataş", u"Kozan",
    u"Pozantı", u"Saimbeyli", u"Sarıçam", u"Seyhan", u"Tufanbeyli", u"Yumurtalık", u"Yüreğir",
};
// "Gölbaşı" here and in kAnkara, "Bayat" in kAfyonkarahisar and kCorum, and "Yenişehir" in kBursa,
// kDiyarbakir and kMersin show that a district name is unique only within its province, which is
// why lookups always go by city first.
constexpr std::u16string_view kAdiyaman[] = {
    u"Merkez", u"Besni", u"Çelikhan", u"Gerger", u"Gölbaşı", u"Kahta", u"Samsat", u"Sincik", u"Tut",
};
constexpr std::u16string_view kAfyonkarahisar[] = {
    u"Merkez", u"Başmakçı", u"Bayat", u"Bolvadin", u"Çay", u"Çobanlar", u"Dazkırı", u"Dinar",
    u"Emirdağ", u"Evciler", u"Hocalar", u"İhsaniye", u"İscehisar", u"Kızılören", u"Sandıklı",
    u"Sinanpaşa", u"Sultandağı", u"Şuhut",
};
constexpr std::u16string_view kAgri[] = {
    u"Merkez", u"Diyadin", u"Doğubayazıt", u"Eleşkirt", u"Hamur", u"Patnos", u"Taşlıçay", u"Tutak",
};
constexpr std::u16string_view kAksaray[] = {
    u"Merkez", u"Ağaçören", u"Eskil", u"Gülağaç", u"Güzelyurt", u"Ortaköy", u"Sarıyahşi",
    u"Sultanhanı",
};
constexpr std::u16string_view kAmasya[] = {
    u"Merkez", u"Göynücek", u"Gümüşhacıköy", u"Hamamözü", u"Merzifon", u"Suluova", u"Taşova",
};
// Of the 25 districts, "Kahramankazan" sorts among the K names by its full spelling, and no
// "Merkez" entry exists, so code that looks for "Merkez" in a province's list finds it only in the
// non-metropolitan arrays.
constexpr std::u16string_view kAnkara[] = {
    u"Akyurt", u"Altındağ", u"Ayaş", u"Bala", u"Beypazarı", u"Çamlıdere", u"Çankaya", u"Çubuk",
    u"Elmadağ", u"Etimesgut", u"Evren", u"Gölbaşı", u"Güdül", u"Haymana", u"Kahramankazan",
    u"Kalecik", u"Keçiören", u"Kızılcahamam", u"Mamak", u"Nallıhan", u"Polatlı", u"Pursaklar",
    u"Sincan", u"Şereflikoçhisar", u"Yenimahalle",
};
constexpr std::u16string_view kAntalya[] = {
    u"Akseki", u"Aksu", u"Alanya", u"Demre", u"Döşemealtı", u"Elmalı", u"Finike", u"Gazipaşa",
    u"Gündoğmuş", u"İbradı", u"Kaş", u"Kemer", u"Kepez", u"Konyaaltı", u"Korkuteli", u"Kumluca",
    u"Manavgat", u"Muratpaşa", u"Serik",
};
constexpr std::u16string_view kArdahan[] = {
    u"Merkez", u"Çıldır", u"Damal", u"Göle", u"Hanak", u"Posof",
};
constexpr std::u16string_view kArtvin[] = {
    u"Merkez", u"Ardanuç", u"Arhavi", u"Borçka", u"Hopa", u"Kemalpaşa", u"Murgul", u"Şavşat",
    u"Yusufeli",
};
constexpr std::u16string_view kAydin[] = {
    u"Bozdoğan", u"Buharkent", u"Çine", u"Didim", u"Efeler", u"Germencik", u"İncirliova",
    u"Karacasu", u"Karpuzlu", u"Koçarlı", u"Köşk", u"Kuşadası", u"Kuyucak", u"Nazilli", u"Söke",
    u"Sultanhisar", u"Yenipazar",
};
constexpr std::u16string_view kBalikesir[] = {
    u"Altıeylül", u"Ayvalık", u"Balya", u"Bandırma", u"Bigadiç", u"Burhaniye", u"Dursunbey",
    u"Edremit", u"Erdek", u"Gömeç", u"Gönen", u"Havran", u"İvrindi", u"Karesi", u"Kepsut",
    u"Manyas", u"Marmara", u"Savaştepe", u"Sındırgı", u"Susurluk",
};
constexpr std::u16string_view kBartin[] = {
    u"Merkez", u"Amasra", u"Kurucaşile", u"Ulus",
};
constexpr std::u16string_view kBatman[] = {
    u"Merkez", u"Beşiri", u"Gercüş", u"Hasankeyf", u"Kozluk", u"Sason",
};
// With three entries this is the shortest list; together with kBartin, kIgdir and kKilis at four
// entries each it shows that every array, however short, keeps "Merkez" first.
constexpr std::u16string_view kBayburt[] = {
    u"Merkez", u"Aydıntepe", u"Demirözü",
};
constexpr std::u16string_view kBilecik[] = {
    u"Merkez", u"Bozüyük", u"Gölpazarı", u"İnhisar", u"Osmaneli", u"Pazaryeri", u"Söğüt",
    u"Yenipazar",
};
constexpr std::u16string_view kBingol[] = {
    u"Merkez", u"Adaklı", u"Genç", u"Karlıova", u"Kiğı", u"Solhan", u"Yayladere", u"Yedisu",
};
constexpr std::u16string_view kBitlis[] = {
    u"Merkez", u"Adilcevaz", u"Ahlat", u"Güroymak", u"Hizan", u"Mutki", u"Tatvan",
};
constexpr std::u16string_view kBolu[] = {
    u"Merkez", u"Dörtdivan", u"Gerede", u"Göynük", u"Kıbrıscık", u"Mengen", u"Mudurnu", u"Seben",
    u"Yeniçağa",
};
constexpr std::u16string_view kBurdur[] = {
    u"Merkez", u"Ağlasun", u"Altınyayla", u"Bucak", u"Çavdır", u"Çeltikçi", u"Gölhisar",
    u"Karamanlı", u"Kemer", u"Tefenni", u"Yeşilova",
};
constexpr std::u16string_view kBursa[] = {
    u"Büyükorhan", u"Gemlik", u"Gürsu", u"Harmancık", u"İnegöl", u"İznik", u"Karacabey", u"Keles",
    u"Kestel", u"Mudanya", u"Mustafakemalpaşa", u"Nilüfer", u"Orhaneli", u"Orhangazi", u"Osmangazi",
    u"Yenişehir", u"Yıldırım",
};
constexpr std::u16string_view kCanakkale[] = {
    u"Merkez", u"Ayvacık", u"Bayramiç", u"Biga", u"Bozcaada", u"Çan", u"Eceabat", u"Ezine",
    u"Gelibolu", u"Gökçeada", u"Lapseki", u"Yenice",
};
constexpr std::u16string_view kCankiri[] = {
    u"Merkez", u"Atkaracalar", u"Bayramören", u"Çerkeş", u"Eldivan", u"Ilgaz", u"Kızılırmak",
    u"Korgun", u"Kurşunlu", u"Orta", u"Şabanözü", u"Yapraklı",
};
constexpr std::u16string_view kCorum[] = {
    u"Merkez", u"Alaca", u"Bayat", u"Boğazkale", u"Dodurga", u"İskilip", u"Kargı", u"Laçin",
    u"Mecitözü", u"Oğuzlar", u"Ortaköy", u"Osmancık", u"Sungurlu", u"Uğurludağ",
};
constexpr std::u16string_view kDenizli[] = {
    u"Acıpayam", u"Babadağ", u"Baklan", u"Bekilli", u"Beyağaç", u"Bozkurt", u"Buldan", u"Çal",
    u"Çameli", u"Çardak", u"Çivril", u"Güney", u"Honaz", u"Kale", u"Merkezefendi", u"Pamukkale",
    u"Sarayköy", u"Serinhisar", u"Tavas",
};
constexpr std::u16string_view kDiyarbakir[] = {
    u"Bağlar", u"Bismil", u"Çermik", u"Çınar", u"Çüngüş", u"Dicle", u"Eğil", u"Ergani", u"Hani",
    u"Hazro", u"Kayapınar", u"Kocaköy", u"Kulp", u"Lice", u"Silvan", u"Sur", u"Yenişehir",
};
// Turkish order puts C before Ç, so "Cumayeri" comes before "Çilimli" although a plain code-point
// sort would give the same result only by chance for other letters such as İ and Ş.
constexpr std::u16string_view kDuzce[] = {
    u"Merkez", u"Akçakoca", u"Cumayeri", u"Çilimli", u"Gölyaka", u"Gümüşova", u"Kaynaşlı",
    u"Yığılca",
};
constexpr std::u16string_view kEdirne[] = {
    u"Merkez", u"Enez", u"Havsa", u"İpsala", u"Keşan", u"Lalapaşa", u"Meriç", u"Süloğlu",
    u"Uzunköprü",
};
constexpr std::u16string_view kElazig[] = {
    u"Merkez", u"Ağın", u"Alacakaya", u"Arıcak", u"Baskil", u"Karakoçan", u"Keban", u"Kovancılar",
    u"Maden", u"Palu", u"Sivrice",
};
constexpr std::u16string_view kErzincan[] = {
    u"Merkez", u"Çayırlı", u"İliç", u"Kemah", u"Kemaliye", u"Otlukbeli", u"Refahiye", u"Tercan",
    u"Üzümlü",
};
constexpr std::u16string_view kErzurum[] = {
    u"Aşkale", u"Aziziye", u"Çat", u"Hınıs", u"Horasan", u"İspir", u"Karaçoban", u"Karayazı",
    u"Köprüköy", u"Narman", u"Oltu", u"Olur", u"Palandöken", u"Pasinler", u"Pazaryolu", u"Şenkaya",
    u"Tekman", u"Tortum", u"Uzundere", u"Yakutiye",
};
constexpr std::u16string_view kEskisehir[] = {
    u"Alpu", u"Beylikova", u"Çifteler", u"Günyüzü", u"Han", u"İnönü", u"Mahmudiye", u"Mihalgazi",
    u"Mihalıççık", u"Odunpazarı", u"Sarıcakaya", u"Seyitgazi", u"Sivrihisar", u"Tepebaşı",
};
constexpr std::u16string_view kGaziantep[] = {
    u"Araban", u"İslahiye", u"Karkamış", u"Nizip", u"Nurdağı", u"Oğuzeli", u"Şahinbey",
    u"Şehitkamil", u"Yavuzeli",
};
constexpr std::u16string_view kGiresun[] = {
    u"Merkez", u"Alucra", u"Bulancak", u"Çamoluk", u"Çanakçı", u"Dereli", u"Doğankent", u"Espiye",
    u"Eynesil", u"Görele", u"Güce", u"Keşap", u"Piraziz", u"Şebinkarahisar", u"Tirebolu",
    u"Yağlıdere",
};
constexpr std::u16string_view kGumushane[] = {
    u"Merkez", u"Kelkit", u"Köse", u"Kürtün", u"Şiran", u"Torul",
};
constexpr std::u16string_view kHakkari[] = {
    u"Merkez", u"Çukurca", u"Derecik", u"Şemdinli", u"Yüksekova",
};
constexpr std::u16string_view kHatay[] = {
    u"Altınözü", u"Antakya", u"Arsuz", u"Belen", u"Defne", u"Dörtyol", u"Erzin", u"Hassa",
    u"İskenderun", u"Kırıkhan", u"Kumlu", u"Payas", u"Reyhanlı", u"Samandağ", u"Yayladağı",
};
constexpr std::u16string_view kIgdir[] = {
    u"Merkez", u"Aralık", u"Karakoyunlu", u"Tuzluca",
};
constexpr std::u16string_view kIsparta[] = {
    u"Merkez", u"Aksu", u"Atabey", u"Eğirdir", u"Gelendost", u"Gönen", u"Keçiborlu", u"Senirkent",
    u"Sütçüler", u"Şarkikaraağaç", u"Uluborlu", u"Yalvaç", u"Yenişarbademli",
};
// The longest array, with 39 districts; its size does not matter to the code since RawRow keeps a
// span of any length.
constexpr std::u16string_view kIstanbul[] = {
    u"Adalar", u"Arnavutköy", u"Ataşehir", u"Avcılar", u"Bağcılar", u"Bahçelievler", u"Bakırköy",
    u"Başakşehir", u"Bayrampaşa", u"Beşiktaş", u"Beykoz", u"Beylikdüzü", u"Beyoğlu",
    u"Büyükçekmece", u"Çatalca", u"Çekmeköy", u"Esenler", u"Esenyurt", u"Eyüpsultan", u"Fatih",
    u"Gaziosmanpaşa", u"Güngören", u"Kadıköy", u"Kağıthane", u"Kartal", u"Küçükçekmece", u"Maltepe",
    u"Pendik", u"Sancaktepe", u"Sarıyer", u"Silivri", u"Sultanbeyli", u"Sultangazi", u"Şile",
    u"Şişli", u"Tuzla", u"Ümraniye", u"Üsküdar", u"Zeytinburnu",
};
constexpr std::u16string_view kIzmir[] = {
    u"Aliağa", u"Balçova", u"Bayındır", u"Bayraklı", u"Bergama", u"Beydağ", u"Bornova", u"Buca",
    u"Çeşme", u"Çiğli", u"Dikili", u"Foça", u"Gaziemir", u"Güzelbahçe", u"Karabağlar", u"Karaburun",
    u"Karşıyaka", u"Kemalpaşa", u"Kınık", u"Kiraz", u"Konak", u"Menderes", u"Menemen", u"Narlıdere",
    u"Ödemiş", u"Seferihisar", u"Selçuk", u"Tire", u"Torbalı", u"Urla",
};
constexpr std::u16string_view kKahramanmaras[] = {
    u"Afşin", u"Andırın", u"Çağlayancerit", u"Dulkadiroğlu", u"Ekinözü", u"Elbistan", u"Göksun",
    u"Nurhak", u"Onikişubat", u"Pazarcık", u"Türkoğlu",
};
constexpr std::u16string_view kKarabuk[] = {
    u"Merkez", u"Eflani", u"Eskipazar", u"Ovacık", u"Safranbolu", u"Yenice",
};
constexpr std::u16string_view kKaraman[] = {
    u"Merkez", u"Ayrancı", u"Başyayla", u"Ermenek", u"Kazımkarabekir", u"Sarıveliler",
};
constexpr std::u16string_view kKars[] = {
    u"Merkez", u"Akyaka", u"Arpaçay", u"Digor", u"Kağızman", u"Sarıkamış", u"Selim", u"Susuz",
};
constexpr std::u16string_view kKastamonu[] = {
    u"Merkez", u"Abana", u"Ağlı", u"Araç", u"Azdavay", u"Bozkurt", u"Cide", u"Çatalzeytin",
    u"Daday", u"Devrekani", u"Doğanyurt", u"Hanönü", u"İhsangazi", u"İnebolu", u"Küre",
    u"Pınarbaşı", u"Seydiler", u"Şenpazar", u"Taşköprü", u"Tosya",
};
constexpr std::u16string_view kKayseri[] = {
    u"Akkışla", u"Bünyan", u"Develi", u"Felahiye", u"Hacılar", u"İncesu", u"Kocasinan",
    u"Melikgazi", u"Özvatan", u"Pınarbaşı", u"Sarıoğlan", u"Sarız", u"Talas", u"Tomarza",
    u"Yahyalı", u"Yeşilhisar",
};
// The name starts with dotless ı, which Turkish orders before i; that is why kRows lists
// "Kırıkkale", "Kırklareli" and "Kırşehir" ahead of "Kilis".
constexpr std::u16string_view kKirikkale[] = {
    u"Merkez", u"Bahşılı", u"Balışeyh", u"Çelebi", u"Delice", u"Karakeçili", u"Keskin",
    u"Sulakyurt", u"Yahşihan",
};
constexpr std::u16string_view kKirklareli[] = {
    u"Merkez", u"Babaeski", u"Demirköy", u"Kofçaz", u"Lüleburgaz", u"Pehlivanköy", u"Pınarhisar",
    u"Vize",
};
constexpr std::u16string_view kKirsehir[] = {
    u"Merkez", u"Akçakent", u"Akpınar", u"Boztepe", u"Çiçekdağı", u"Kaman", u"Mucur",
};
constexpr std::u16string_view kKilis[] = {
    u"Merkez", u"Elbeyli", u"Musabeyli", u"Polateli",
};
constexpr std::u16string_view kKocaeli[] = {
    u"Başiskele", u"Çayırova", u"Darıca", u"Derince", u"Dilovası", u"Gebze", u"Gölcük", u"İzmit",
    u"Kandıra", u"Karamürsel", u"Kartepe", u"Körfez",
};
constexpr std::u16string_view kKonya[] = {
    u"Ahırlı", u"Akören", u"Akşehir", u"Altınekin", u"Beyşehir", u"Bozkır", u"Cihanbeyli",
    u"Çeltik", u"Çumra", u"Derbent", u"Derebucak", u"Doğanhisar", u"Emirgazi", u"Ereğli",
    u"Güneysınır", u"Hadim", u"Halkapınar", u"Hüyük", u"Ilgın", u"Kadınhanı", u"Karapınar",
    u"Karatay", u"Kulu", u"Meram", u"Sarayönü", u"Selçuklu", u"Seydişehir", u"Taşkent", u"Tuzlukçu",
    u"Yalıhüyük", u"Yunak",
};
constexpr std::u16string_view kKutahya[] = {
    u"Merkez", u"Altıntaş", u"Aslanapa", u"Çavdarhisar", u"Domaniç", u"Dumlupınar", u"Emet",
    u"Gediz", u"Hisarcık", u"Pazarlar", u"Simav", u"Şaphane", u"Tavşanlı",
};
constexpr std::u16string_view kMalatya[] = {
    u"Akçadağ", u"Arapgir", u"Arguvan", u"Battalgazi", u"Darende", u"Doğanşehir", u"Doğanyol",
    u"Hekimhan", u"Kale", u"Kuluncak", u"Pütürge", u"Yazıhan", u"Yeşilyurt",
};
constexpr std::u16string_view kManisa[] = {
    u"Ahmetli", u"Akhisar", u"Alaşehir", u"Demirci", u"Gölmarmara", u"Gördes", u"Kırkağaç",
    u"Köprübaşı", u"Kula", u"Salihli", u"Sarıgöl", u"Saruhanlı", u"Selendi", u"Soma", u"Şehzadeler",
    u"Turgutlu", u"Yunusemre",
};
constexpr std::u16string_view kMardin[] = {
    u"Artuklu", u"Dargeçit", u"Derik", u"Kızıltepe", u"Mazıdağı", u"Midyat", u"Nusaybin", u"Ömerli",
    u"Savur", u"Yeşilli",
};
constexpr std::u16string_view kMersin[] = {
    u"Akdeniz", u"Anamur", u"Aydıncık", u"Bozyazı", u"Çamlıyayla", u"Erdemli", u"Gülnar",
    u"Mezitli", u"Mut", u"Silifke", u"Tarsus", u"Toroslar", u"Yenişehir",
};
constexpr std::u16string_view kMugla[] = {
    u"Bodrum", u"Dalaman", u"Datça", u"Fethiye", u"Kavaklıdere", u"Köyceğiz", u"Marmaris",
    u"Menteşe", u"Milas", u"Ortaca", u"Seydikemer", u"Ula", u"Yatağan",
};
constexpr std::u16string_view kMus[] = {
    u"Merkez", u"Bulanık", u"Hasköy", u"Korkut", u"Malazgirt", u"Varto",
};
constexpr std::u16string_view kNevsehir[] = {
    u"Merkez", u"Acıgöl", u"Avanos", u"Derinkuyu", u"Gülşehir", u"Hacıbektaş", u"Kozaklı", u"Ürgüp",
};
constexpr std::u16string_view kNigde[] = {
    u"Merkez", u"Altunhisar", u"Bor", u"Çamardı", u"Çiftlik", u"Ulukışla",
};
constexpr std::u16string_view kOrdu[] = {
    u"Akkuş", u"Altınordu", u"Aybastı", u"Çamaş", u"Çatalpınar", u"Çaybaşı", u"Fatsa", u"Gölköy",
    u"Gülyalı", u"Gürgentepe", u"İkizce", u"Kabadüz", u"Kabataş", u"Korgan", u"Kumru", u"Mesudiye",
    u"Perşembe", u"Ulubey", u"Ünye",
};
constexpr std::u16string_view kOsmaniye[] = {
    u"Merkez", u"Bahçe", u"Düziçi", u"Hasanbeyli", u"Kadirli", u"Sumbas", u"Toprakkale",
};
constexpr std::u16string_view kRize[] = {
    u"Merkez", u"Ardeşen", u"Çamlıhemşin", u"Çayeli", u"Derepazarı", u"Fındıklı", u"Güneysu",
    u"Hemşin", u"İkizdere", u"İyidere", u"Kalkandere", u"Pazar",
};
constexpr std::u16string_view kSakarya[] = {
    u"Adapazarı", u"Akyazı", u"Arifiye", u"Erenler", u"Ferizli", u"Geyve", u"Hendek", u"Karapürçek",
    u"Karasu", u"Kaynarca", u"Kocaali", u"Pamukova", u"Sapanca", u"Serdivan", u"Söğütlü",
    u"Taraklı",
};
constexpr std::u16string_view kSamsun[] = {
    u"Alaçam", u"Asarcık", u"Atakum", u"Ayvacık", u"Bafra", u"Canik", u"Çarşamba", u"Havza",
    u"İlkadım", u"Kavak", u"Ladik", u"Ondokuzmayıs", u"Salıpazarı", u"Tekkeköy", u"Terme",
    u"Vezirköprü", u"Yakakent",
};
constexpr std::u16string_view kSiirt[] = {
    u"Merkez", u"Baykan", u"Eruh", u"Kurtalan", u"Pervari", u"Şirvan", u"Tillo",
};
constexpr std::u16string_view kSinop[] = {
    u"Merkez", u"Ayancık", u"Boyabat", u"Dikmen", u"Durağan", u"Erfelek", u"Gerze", u"Saraydüzü",
    u"Türkeli",
};
constexpr std::u16string_view kSivas[] = {
    u"Merkez", u"Akıncılar", u"Altınyayla", u"Divriği", u"Doğanşar", u"Gemerek", u"Gölova",
    u"Gürün", u"Hafik", u"İmranlı", u"Kangal", u"Koyulhisar", u"Suşehri", u"Şarkışla", u"Ulaş",
    u"Yıldızeli", u"Zara",
};
constexpr std::u16string_view kSanliurfa[] = {
    u"Akçakale", u"Birecik", u"Bozova", u"Ceylanpınar", u"Eyyübiye", u"Halfeti", u"Haliliye",
    u"Harran", u"Hilvan", u"Karaköprü", u"Siverek", u"Suruç", u"Viranşehir",
};
constexpr std::u16string_view kSirnak[] = {
    u"Merkez", u"Beytüşşebap", u"Cizre", u"Güçlükonak", u"İdil", u"Silopi", u"Uludere",
};
constexpr std::u16string_view kTekirdag[] = {
    u"Çerkezköy", u"Çorlu", u"Ergene", u"Hayrabolu", u"Kapaklı", u"Malkara", u"Marmaraereğlisi",
    u"Muratlı", u"Saray", u"Süleymanpaşa", u"Şarköy",
};
constexpr std::u16string_view kTokat[] = {
    u"Merkez", u"Almus", u"Artova", u"Başçiftlik", u"Erbaa", u"Niksar", u"Pazar", u"Reşadiye",
    u"Sulusaray", u"Turhal", u"Yeşilyurt", u"Zile",
};
constexpr std::u16string_view kTrabzon[] = {
    u"Akçaabat", u"Araklı", u"Arsin", u"Beşikdüzü", u"Çarşıbaşı", u"Çaykara", u"Dernekpazarı",
    u"Düzköy", u"Hayrat", u"Köprübaşı", u"Maçka", u"Of", u"Ortahisar", u"Sürmene", u"Şalpazarı",
    u"Tonya", u"Vakfıkebir", u"Yomra",
};
constexpr std::u16string_view kTunceli[] = {
    u"Merkez", u"Çemişgezek", u"Hozat", u"Mazgirt", u"Nazımiye", u"Ovacık", u"Pertek", u"Pülümür",
};
constexpr std::u16string_view kUsak[] = {
    u"Merkez", u"Banaz", u"Eşme", u"Karahallı", u"Sivaslı", u"Ulubey",
};
constexpr std::u16string_view kVan[] = {
    u"Bahçesaray", u"Başkale", u"Çaldıran", u"Çatak", u"Edremit", u"Erciş", u"Gevaş", u"Gürpınar",
    u"İpekyolu", u"Muradiye", u"Özalp", u"Saray", u"Tuşba",
};
constexpr std::u16string_view kYalova[] = {
    u"Merkez", u"Altınova", u"Armutlu", u"Çınarcık", u"Çiftlikköy", u"Termal",
};
constexpr std::u16string_view kYozgat[] = {
    u"Merkez", u"Akdağmadeni", u"Aydıncık", u"Boğazlıyan", u"Çandır", u"Çayıralan", u"Çekerek",
    u"Kadışehri", u"Saraykent", u"Sarıkaya", u"Sorgun", u"Şefaatli", u"Yenifakılı", u"Yerköy",
};
// "Ereğli" also appears in kKonya; each is reached only through its own province's row.
constexpr std::u16string_view kZonguldak[] = {
    u"Merkez", u"Alaplı", u"Çaycuma", u"Devrek", u"Ereğli", u"Gökçebey", u"Kilimli", u"Kozlu",
};

// Pairs a province name with its district array; both are views into static literals, so the rows
// can sit in a constexpr table with no allocation.
struct RawRow
{
    std::u16string_view city;
    // Built implicitly from a whole array, so {u"Adana", kAdana} becomes a span of size 15 and
    // each province can have a different length.
    std::span<const std::u16string_view> districts;
};

// Provinces in Turkish alphabetical order.
constexpr RawRow kRows[] = {
    {u"Adana", kAdana},
    {u"Adıyaman", kAdiyaman},
    {u"Afyonkarahisar", kAfyonkarahisar},
    {u"Ağrı", kAgri},
    {u"Aksaray", kAksaray},
    {u"Amasya", kAmasya},
    {u"Ankara", kAnkara},
    {u"Antalya", kAntalya},
    {u"Ardahan", kArdahan},
    {u"Artvin", kArtvin},
    {u"Aydın", kAydin},
    {u"Balıkesir", kBalikesir},
    {u"Bartın", kBartin},
    {u"Batman", kBatman},
    {u"Bayburt", kBayburt},
    {u"Bilecik", kBilecik},
    {u"Bingöl", kBingol},
    {u"Bitlis", kBitlis},
    {u"Bolu", kBolu},
    {u"Burdur", kBurdur},
    {u"Bursa", kBursa},
    {u"Çanakkale", kCanakkale},
    {u"Çankırı", kCankiri},
    {u"Çorum", kCorum},
    {u"Denizli", kDenizli},
    {u"Diyarbakır", kDiyarbakir},
    {u"Düzce", kDuzce},
    {u"Edirne", kEdirne},
    {u"Elazığ", kElazig},
    {u"Erzincan", kErzincan},
    {u"Erzurum", kErzurum},
    {u"Eskişehir", kEskisehir},
    {u"Gaziantep", kGaziantep},
    {u"Giresun", kGiresun},
    {u"Gümüşhane", kGumushane},
    {u"Hakkari", kHakkari},
    {u"Hatay", kHatay},
    {u"Iğdır", kIgdir},
    {u"Isparta", kIsparta},
    {u"İstanbul", kIstanbul},
    {u"İzmir", kIzmir},
    {u"Kahramanmaraş", kKahramanmaras},
    {u"Karabük", kKarabuk},
    {u"Karaman", kKaraman},
    {u"Kars", kKars},
    {u"Kastamonu", kKastamonu},
    {u"Kayseri", kKayseri},
    {u"Kırıkkale", kKirikkale},
    {u"Kırklareli", kKirklareli},
    {u"Kırşehir", kKirsehir},
    {u"Kilis", kKilis},
    {u"Kocaeli", kKocaeli},
    {u"Konya", kKonya},
    {u"Kütahya", kKutahya},
    {u"Malatya", kMalatya},
    {u"Manisa", kManisa},
    {u"Mardin", kMardin},
    {u"Mersin", kMersin},
    {u"Muğla", kMugla},
    {u"Muş", kMus},
    {u"Nevşehir", kNevsehir},
    {u"Niğde", kNigde},
    {u"Ordu", kOrdu},
    {u"Osmaniye", kOsmaniye},
    {u"Rize", kRize},
    {u"Sakarya", kSakarya},
    {u"Samsun", kSamsun},
    {u"Siirt", kSiirt},
    {u"Sinop", kSinop},
    {u"Sivas", kSivas},
    {u"Şanlıurfa", kSanliurfa},
    {u"Şırnak", kSirnak},
    {u"Tekirdağ", kTekirdag},
    {u"Tokat", kTokat},
    {u"Trabzon", kTrabzon},
    {u"Tunceli", kTunceli},
    {u"Uşak", kUsak},
    {u"Van", kVan},
    {u"Yalova", kYalova},
    {u"Yozgat", kYozgat},
    {u"Zonguldak", kZonguldak},
};

// Sums the district counts at compile time so the static_assert below can check the total;
// constexpr is what lets it run there.
constexpr qsizetype countDistricts()
{
    qsizetype total = 0;
    for (const RawRow &row : kRows)
        total += qsizetype(row.districts.size());
    return total;
}

// If a province row is added or dropped, or a district is removed from any array (say kAdana falls
// to 14, making the total 972), the build stops here rather than shipping a changed table.
static_assert(std::size(kRows) == 81, "Turkey has 81 provinces");
static_assert(countDistricts() == 973, "Turkey has 973 districts");

// Wraps compiled-in UTF-16 text without copying it; the literals live for the whole run.
QString staticText(std::u16string_view text)
{
    // QString::fromRawData points at the literal instead of copying it; this holds only because
    // the literals have static storage. The cast relies on char16_t and QChar both being 16-bit
    // UTF-16 units.
    return QString::fromRawData(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

// The runtime form of kRows, built once by buildTable and only read afterwards.
struct Table
{
    // Province names in kRows order, which is the order shown to users.
    QStringList cities;
    QList<CityDistricts> rows;
    QHash<QString, qsizetype> rowByCity;
    // Returned for any name not in the hash, so a caller always gets a non-empty list.
    QStringList fallback;
};

Table buildTable()
{
    Table table;
    // All three containers get 81 slots up front, one per kRows entry, so the loop never
    // reallocates them.
    table.cities.reserve(qsizetype(std::size(kRows)));
    table.rows.reserve(qsizetype(std::size(kRows)));
    table.rowByCity.reserve(qsizetype(std::size(kRows)));
    for (const RawRow &raw : kRows) {
        CityDistricts row;
        row.city = staticText(raw.city);
        row.districts.reserve(qsizetype(raw.districts.size()));
        for (std::u16string_view district : raw.districts)
            row.districts.append(staticText(district));
        // Recorded before the append, so rows.size() is the index the row is about to take: Adana
        // gets 0, Adıyaman 1, and so on.
        table.rowByCity.insert(row.city, table.rows.size());
        // The city is read for the hash and the city list before the row is moved, because the
        // move leaves row empty.
        table.cities.append(row.city);
        table.rows.append(std::move(row));
    }
    // A single "Merkez" entry, matching the first entry of the non-metropolitan arrays.
    table.fallback = QStringList{QStringLiteral("Merkez")};
    return table;
}

const Table &table()
{
    // A function-local static, so the table is built on first use, with initialization that C++
    // makes thread-safe, and never rebuilt; later calls only return the reference.
    static const Table instance = buildTable();
    return instance;
}

} // namespace

// Returns all 81 names in kRows order.
const QStringList &CityDistrictData::cities()
{
    return table().cities;
}

const QList<CityDistricts> &CityDistrictData::districtTable()
{
    // The rows share indexes with cities(): entry i of this list belongs to entry i of that one.
    return table().rows;
}

const QStringList &CityDistrictData::districtsForCity(const QString &city)
{
    const Table &t = table();
    // Exact-match lookup in the hash; no trimming or case folding is done, so a misspelled or
    // differently cased name falls to the fallback.
    const auto it = t.rowByCity.constFind(city);
    if (it == t.rowByCity.cend())
        return t.fallback;
    // The hash value is a valid index because buildTable stored each row's position as it appended
    // it.
    return t.rows.at(*it).districts;
}

} // namespace lidora
