#pragma once

#include <QLabel>

namespace lidora {

// A rounded badge: "Aktif" in green on pale green, or "Pasif" in red on pale red.
class StatusBadge : public QLabel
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
