/*
 * Turns a record's active flag into a large pill whose text, tone and accessible name all follow
 * setActive.
 */
#include "core/widgets/status_badge.h"

namespace lidora {

StatusBadge::StatusBadge(bool isActive, QWidget *parent)
    : Pill(QString(), Tone::Success, parent)
{
    setObjectName(QStringLiteral("statusBadge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSize(Size::Large);
    setActive(isActive);
}

void StatusBadge::setActive(bool isActive)
{
    m_active = isActive;
    setText(isActive ? QStringLiteral("Aktif") : QStringLiteral("Pasif"));
    setTone(isActive ? Tone::Success : Tone::Danger);
    // The accessible name is read back from the text so that it always matches what is shown.
    setAccessibleName(text());
}

} // namespace lidora
