/*
 * Builds a white rounded frame with a divider-coloured border and a vertical layout whose margins
 * equal the padding.
 */
#include "core/widgets/card.h"

#include "core/theme/app_colors.h"

#include <QVBoxLayout>

namespace lidora {

Card::Card(QWidget *parent, int radius, int padding)
    : QFrame(parent)
    , m_body(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("card"));
    // The object-name selector keeps child QFrames from taking on the card's background and
    // border.
    setStyleSheet(QStringLiteral("QFrame#card { background: white; border: 1px solid %1; border-radius: %2px; }")
                      .arg(AppColors::divider.name())
                      .arg(radius));
    m_body->setContentsMargins(padding, padding, padding, padding);
    m_body->setSpacing(12);
}

} // namespace lidora
