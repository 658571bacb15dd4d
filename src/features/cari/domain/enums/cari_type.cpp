/*
 * Maps the five CariType values to their server names and screen labels, and back from a server
 * name. allCariTypes fixes the order. cariTypeFromName walks that order, comparing each value's
 * cariTypeName with the given text.
 */
#include "features/cari/domain/enums/cari_type.h"

namespace lidora {

const QList<CariType> &allCariTypes()
{
    // A function-local static, built once on first use and shared by every caller.
    static const QList<CariType> types{CariType::musteri, CariType::tedarikci, CariType::personel,
                                       CariType::diger, CariType::fason};
    return types;
}

QString cariTypeName(CariType type)
{
    switch (type) {
    case CariType::musteri:
        return QStringLiteral("musteri");
    case CariType::tedarikci:
        return QStringLiteral("tedarikci");
    case CariType::personel:
        return QStringLiteral("personel");
    case CariType::diger:
        return QStringLiteral("diger");
    case CariType::fason:
        return QStringLiteral("fason");
    }
    // Reached only by a value outside the five enumerators, such as one cast from an integer; it
    // reads as musteri here, while cariTypeLabel gives the empty text.
    return QStringLiteral("musteri");
}

QString cariTypeLabel(CariType type)
{
    switch (type) {
    case CariType::musteri:
        return QStringLiteral("Müşteri");
    case CariType::tedarikci:
        return QStringLiteral("Tedarikçi");
    case CariType::personel:
        return QStringLiteral("Personel");
    case CariType::diger:
        return QStringLiteral("Diğer");
    case CariType::fason:
        return QStringLiteral("Fason");
    }
    return QString();
}

std::optional<CariType> cariTypeFromName(const QString &name)
{
    // A linear search over five entries; an empty name or any letter-case variant finds nothing.
    for (CariType type : allCariTypes()) {
        if (cariTypeName(type) == name)
            return type;
    }
    return std::nullopt;
}

} // namespace lidora
