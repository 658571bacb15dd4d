#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace lidora {

// A plain-text label (its text may come from the server) with a style sheet; it wraps unless told not to.
QLabel *plainLabel(const QString &text, const QString &style, QWidget *parent, bool wrap = true);

// A plain-text label whose look is a role of the theme (`setStyleRole`); it wraps unless told not to.
QLabel *roleLabel(const QString &text, const QString &role, QWidget *parent, bool wrap = true);

// An icon of `size` pixels, drawn sharp for screens of up to twice the density, on no background.
QLabel *iconLabel(const QString &name, const QColor &color, int size, QWidget *parent);

} // namespace lidora
