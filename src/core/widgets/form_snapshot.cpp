/*
 * Reads a form into a list of "objectName=value" strings and compares two such readings to tell
 * whether the user changed anything. read walks every descendant widget, asks valueOf for a value
 * and keeps only the widgets that give one. take stores that list; differs reads the form again
 * and compares it with the stored list. Until take has been called, the form never counts as
 * changed.
 */
#include "core/widgets/form_snapshot.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>

namespace lidora {

namespace {

// A line edit that belongs to a spin box or a drop-down is read through its owner.
bool ownedByInput(const QWidget *widget)
{
    // Without this check, the line edit inside a spin box or drop-down would be recorded a second
    // time beside its owner's value.
    const QWidget *parent = widget->parentWidget();
    return parent && (qobject_cast<const QAbstractSpinBox *>(parent) || qobject_cast<const QComboBox *>(parent));
}

// A `formValue` property wins over the widget's type. Read-only editors, and widgets of any other
// type, give no value and are left out of the list.
std::optional<QString> valueOf(const QWidget *widget)
{
    const QVariant own = widget->property("formValue");
    if (own.isValid())
        return own.toString();
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->isReadOnly() || ownedByInput(edit) ? std::nullopt : std::optional<QString>(edit->text());
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(widget))
        return edit->isReadOnly() ? std::nullopt : std::optional<QString>(edit->toPlainText());
    if (const auto *edit = qobject_cast<const QTextEdit *>(widget))
        return edit->isReadOnly() ? std::nullopt : std::optional<QString>(edit->toPlainText());
    // The index and the text together, e.g. "2|Blue", so changing an editable drop-down's text
    // counts as a change even when the index stays the same.
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return QString::number(combo->currentIndex()) + QLatin1Char('|') + combo->currentText();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return spin->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && button->isCheckable())
        return button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return std::nullopt;
}

} // namespace

QStringList FormSnapshot::read(const QWidget *form)
{
    QStringList values;
    if (!form)
        return values;
    // findChildren searches the whole tree. Lists are compared position by position, so adding or
    // removing an input also counts as a change.
    for (const QWidget *widget : form->findChildren<QWidget *>()) {
        if (const std::optional<QString> value = valueOf(widget))
            values << widget->objectName() + QLatin1Char('=') + *value;
    }
    return values;
}

void FormSnapshot::take(const QWidget *form)
{
    m_values = read(form);
}

bool FormSnapshot::differs(const QWidget *form) const
{
    // A snapshot never taken gives false here, not true.
    return m_values && *m_values != read(form);
}

} // namespace lidora
