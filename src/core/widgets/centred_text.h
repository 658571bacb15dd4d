#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace lidora {

// A centred, wrapping plain-text label in the given size, weight and colour (empty and error states).
QLabel *centredTextLabel(const QString &text, int px, int weight, const QColor &color, QWidget *parent);

} // namespace lidora
