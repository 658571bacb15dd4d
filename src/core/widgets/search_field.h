#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace lidora {

// The search field above a list: a leading search icon named "Ara", a clear button named "Temizle" at
// the end that shows only while there is text, and 48 px of height. The hint is the placeholder and the
// accessible name; a screen that labels the field and wants the filled look calls
// `decorateField(field, label, hint)` afterwards, which names the field by its label.
QLineEdit *makeSearchField(const QString &hint, QWidget *parent);

} // namespace lidora
