#include "core/widgets/status_badge.h"

#include "core/theme/app_colors.h"

namespace lidora {

StatusBadge::StatusBadge(bool isActive, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("statusBadge"));
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setActive(isActive);
}

void StatusBadge::setActive(bool isActive)
{
    m_active = isActive;
    setText(isActive ? QStringLiteral("Aktif") : QStringLiteral("Pasif"));
    const QColor fg = isActive ? AppColors::success : AppColors::error;
    const QColor bg = isActive ? QColor(0xDC, 0xFC, 0xE7) : QColor(0xFE, 0xE2, 0xE2);
    setStyleSheet(QStringLiteral("QLabel#statusBadge { color: %1; background: %2; border-radius: 13px;"
                                 " padding: 5px 12px; font-size: 12px; font-weight: 800; }")
                      .arg(fg.name(), bg.name()));
    setAccessibleName(text());
}

} // namespace lidora
