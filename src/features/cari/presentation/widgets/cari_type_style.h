#pragma once

#include "features/cari/domain/enums/cari_type.h"

#include <QColor>
#include <QString>

namespace lidora {

// The colour family and icon of a kind, shared by the list cards and the detail screen.
struct CariTypeStyle
{
    QColor color; // icon, chip text
    QColor pale;  // tile and chip background
    QString icon; // Material icon name
};
CariTypeStyle cariTypeStyle(CariType type);

} // namespace lidora
