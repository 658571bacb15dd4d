/*
 * Builds a dismissible overlay anchored to the bottom of the screen. Its panel has rounded top
 * corners, a centred handle bar and an inner layout, which body() hands to callers for their
 * content.
 */
#include "core/widgets/bottom_sheet.h"

#include "core/theme/app_colors.h"

#include <QFrame>
#include <QVBoxLayout>

namespace lidora {

BottomSheet::BottomSheet(QWidget *screen, int maxWidth)
    : ModalOverlay(screen, Placement::Bottom, maxWidth)
    , m_body(new QVBoxLayout)
{
    setObjectName(QStringLiteral("bottomSheet"));
    setDismissible(true);
    panel()->setStyleSheet(QStringLiteral("QFrame#overlayPanel { background: %1; border-top-left-radius: 24px;"
                                          " border-top-right-radius: 24px; }")
                               .arg(AppColors::surface.name()));
    auto *layout = new QVBoxLayout(panel());
    layout->setContentsMargins(20, 10, 20, 22);
    layout->setSpacing(0);
    auto *handle = new QFrame(panel());
    handle->setObjectName(QStringLiteral("sheetHandle"));
    handle->setFixedSize(40, 4);
    // The handle uses the divider colour made slightly darker.
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(AppColors::divider.darker(108).name()));
    layout->addWidget(handle, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(10);
    layout->addLayout(m_body);
}

} // namespace lidora
