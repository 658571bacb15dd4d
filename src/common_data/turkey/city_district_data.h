#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lidora {

// One row of the district table: a province and its districts in the order the form offers them.
struct CityDistricts
{
    QString city;
    QStringList districts;
};

// Turkey's 81 provinces ("İl") and their 973 districts ("İlçe"), compiled into the program.
//
// The province list is in Turkish alphabetical order (A B C Ç D E F G Ğ H I İ J K ...). Provinces with a
// metropolitan municipality list their districts alphabetically; every other province lists "Merkez"
// (its central district) first and the rest alphabetically after it. The first district of a list is
// the one the current-account form picks whenever a province is chosen.
//
// The data is built once on first use and never changes; every accessor hands out a reference to the
// shared constant data, so reading is cheap and needs no copy.
class CityDistrictData final
{
public:
    CityDistrictData() = delete;

    // The 81 province names in Turkish alphabetical order.
    static const QStringList &cities();

    // The district table: one row per province, in the same order as cities().
    static const QList<CityDistricts> &districtTable();

    // The districts of a province. The name must match a province exactly (case, letters and blanks);
    // for any other name, the empty one included, the answer is the one-element list "Merkez".
    static const QStringList &districtsForCity(const QString &city);
};

} // namespace lidora
