#pragma once

#include <QColor>

namespace lidora::AppColors {

inline const QColor navy{0x23, 0x3B, 0x59};       // primary
inline const QColor orange{0xF5, 0x82, 0x20};     // secondary, seed
inline const QColor darkOrange{0xD8, 0x66, 0x0D};
inline const QColor paleOrange{0xFF, 0xF4, 0xE8};
inline const QColor surface{0xFF, 0xFF, 0xFF};
inline const QColor error{0xDC, 0x26, 0x26};
inline const QColor pageBackground{0xF7, 0xF8, 0xFA};
inline const QColor divider{0xE6, 0xEA, 0xF0};
inline const QColor label{0x64, 0x74, 0x8B};
inline const QColor hint{0x94, 0xA3, 0xB8};
inline const QColor ink{0x18, 0x22, 0x30};        // top bar text, message bar background
inline const QColor success{0x16, 0xA3, 0x4A};
inline const QColor info{0x25, 0x63, 0xEB};
inline const QColor grey{0x6B, 0x72, 0x80};

// Quiet fills: boxes in place of a picture, summary boxes, icon tiles, alternate table rows.
inline const QColor mist{0xF1, 0xF5, 0xF9};        // grey box, neutral pill fill
inline const QColor tile{0xEE, 0xF2, 0xF7};        // icon tile behind a dark icon
inline const QColor wash{0xF8, 0xFA, 0xFC};        // read-only field, alternate row
inline const QColor slate{0x47, 0x55, 0x69};
inline const QColor disabledFill{0x7C, 0x8B, 0xA0}; // a disabled filled button
inline const QColor heroText{0xFF, 0xFF, 0xFF, 234}; // text on a coloured banner
inline const QColor heroBadge{0xFF, 0xFF, 0xFF, 45};  // icon tile on a coloured banner
inline const QColor scrim{0x0F, 0x17, 0x2A, 170};    // dark round button over a photo

// Pill tones: the text colour on its pale fill. A success pill writes in `success` and a danger pill
// in `error`; successText and dangerText are their deeper shades, the text of the work order statuses
// (`Pill::setStrongText`).
inline const QColor successText{0x15, 0x80, 0x3D};
inline const QColor successFill{0xDC, 0xFC, 0xE7};
inline const QColor successBorder{0x86, 0xEF, 0xAC};
inline const QColor successWash{0xF0, 0xFD, 0xF4}; // a good result's box
inline const QColor warningText{0xB4, 0x53, 0x09};
inline const QColor warningFill{0xFE, 0xF3, 0xC7};
inline const QColor dangerText{0xB9, 0x1C, 0x1C};
inline const QColor dangerFill{0xFE, 0xE2, 0xE2};
inline const QColor dangerWash{0xFE, 0xF2, 0xF2};  // a refusal's box
inline const QColor dangerBorder{0xFE, 0xCA, 0xCA};
inline const QColor infoText{0x1D, 0x4E, 0xD8};
inline const QColor infoFill{0xDB, 0xEA, 0xFE};
inline const QColor neutralText = slate;
inline const QColor neutralFill = mist;
inline const QColor accentFill{0xE0, 0xE7, 0xFF}; // navy text on pale indigo (counts)

} // namespace lidora::AppColors
