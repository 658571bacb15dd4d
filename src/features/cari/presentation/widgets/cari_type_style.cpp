/*
 * Maps each kind of current account to a fixed style: a strong colour, a pale background colour
 * and an icon name, with a grey fallback for any value the switch does not list.
 */
#include "features/cari/presentation/widgets/cari_type_style.h"

#include "core/theme/app_colors.h"

namespace lidora {

CariTypeStyle cariTypeStyle(CariType type)
{
    switch (type) {
    case CariType::musteri:
        return {QColor(0x25, 0x63, 0xEB), QColor(0xE0, 0xEC, 0xFF), QStringLiteral("groups")};
    case CariType::tedarikci:
        return {QColor(0x16, 0xA3, 0x4A), QColor(0xDC, 0xFC, 0xE7), QStringLiteral("local_shipping")};
    case CariType::personel:
        return {QColor(0xD9, 0x77, 0x06), QColor(0xFE, 0xF3, 0xC7), QStringLiteral("badge")};
    case CariType::diger:
        return {QColor(0x7C, 0x3A, 0xED), QColor(0xED, 0xE9, 0xFE), QStringLiteral("business_center")};
    case CariType::fason:
        return {QColor(0xDC, 0x26, 0x26), QColor(0xFE, 0xE2, 0xE2), QStringLiteral("precision_manufacturing")};
    }
    // Reached only when the value matches none of the cases above, such as an integer cast to the
    // enum outside its enumerators.
    return {AppColors::grey, AppColors::pageBackground, QStringLiteral("help")};
}

} // namespace lidora
