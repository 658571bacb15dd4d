/*
 * Sets a widget's dynamic style property and polishes the widget again only when needed, so the
 * style sheet picks up the new value.
 */
#include "core/theme/style_role.h"

#include <QStyle>
#include <QWidget>

namespace lidora {

void setStyleProperty(QWidget *widget, const char *name, const QVariant &value)
{
    // An unchanged value returns early, so there is no needless unpolish and repaint.
    if (!widget || widget->property(name) == value)
        return;
    widget->setProperty(name, value);
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        return; // the first polish reads the property
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void setStyleRole(QWidget *widget, const QString &role)
{
    setStyleProperty(widget, "role", role);
}

} // namespace lidora
