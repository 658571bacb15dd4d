#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

namespace lidora::cardpaint {

// Painting helpers for list cards drawn by delegates.

QFont sized(QFont font, int px, int weight);

// A rounded pill with an icon and a text that is cut with an ellipsis when the pill is too narrow.
struct Chip
{
    QString icon;
    QString text;
    QColor foreground;
    QColor background;
    QColor iconColor;
};
int naturalChipWidth(const Chip &chip, const QFont &font);
void paintChip(QPainter *painter, const QRect &rect, const Chip &chip, const QFont &font);

// A rounded pill holding only a text ("Aktif" / "Pasif").
int pillWidth(const QString &text, const QFont &font);
void paintPill(QPainter *painter, const QRect &rect, const QString &text, const QColor &foreground,
               const QColor &background, const QFont &font);

// A card button: outlined (white) or filled (navy), an icon and a label; lighter while hovered.
QFont actionFont(const QFont &base);
int actionWidth(const QString &text, const QFont &font);
void paintAction(QPainter *painter, const QRect &rect, const QString &icon, const QString &text, bool filled,
                 bool hovered, const QFont &font);
// A round icon-only button (delete), red icon, pale red while hovered.
void paintIconAction(QPainter *painter, const QRect &rect, const QString &icon, const QColor &color, bool hovered);

void paintIcon(QPainter *painter, const QString &name, const QColor &color, int size, const QPoint &topLeft);

} // namespace lidora::cardpaint
