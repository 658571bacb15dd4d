/*
 * Makes the centred, wrapping label of empty and error states; its size, weight and colour are set
 * through a style sheet on a transparent background.
 */
#include "core/widgets/centred_text.h"

#include <QLabel>

namespace lidora {

QLabel *centredTextLabel(const QString &text, int px, int weight, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // As plain text, a string that looks like markup is shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2; color: %3; background: transparent;")
                             .arg(px)
                             .arg(weight)
                             .arg(color.name()));
    return label;
}

} // namespace lidora
