/*
 * Provides three small label factories, so screens create labels with the same text format,
 * wrapping and background.
 */
#include "core/widgets/styled_labels.h"

#include "core/theme/style_role.h"
#include "core/widgets/icons.h"

#include <QLabel>

namespace lidora {

QLabel *plainLabel(const QString &text, const QString &style, QWidget *parent, bool wrap)
{
    auto *label = new QLabel(text, parent);
    // Plain-text format keeps markup in server-supplied text from being rendered.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setStyleSheet(style);
    return label;
}

QLabel *roleLabel(const QString &text, const QString &role, QWidget *parent, bool wrap)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setText(text);
    // An empty role leaves the label with the default look and skips the theme.
    if (!role.isEmpty())
        setStyleRole(label, role);
    return label;
}

QLabel *iconLabel(const QString &name, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The pixmap is rendered at twice the pixel size, so it stays sharp on high-density screens.
    label->setPixmap(Icons::pixmap(name, color, size, 2.0));
    label->setFixedSize(size, size);
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    return label;
}

} // namespace lidora
