#pragma once

#include "core/widgets/pill.h"

namespace lidora {

// A record's active flag as a large pill: "Aktif" in green or "Pasif" in red.
class StatusBadge : public Pill
{
    Q_OBJECT
public:
    explicit StatusBadge(bool isActive, QWidget *parent = nullptr);
    void setActive(bool isActive);
    bool isActiveBadge() const { return m_active; }

private:
    bool m_active = true;
};

} // namespace lidora
