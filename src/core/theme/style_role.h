#pragma once

#include <QString>
#include <QVariant>

class QWidget;

namespace lidora {

// Sets a dynamic property the application style sheet selects on (`QLabel[role="card-title"]`,
// `lidora--Pill[pillSize="large"]`) and, when the widget has already been polished, polishes it again:
// Qt reads a widget's properties for its style sheet only while polishing it.
void setStyleProperty(QWidget *widget, const char *name, const QVariant &value);

// The widget's look by its role in the theme (`app_theme.cpp` lists the roles).
void setStyleRole(QWidget *widget, const QString &role);

} // namespace lidora
