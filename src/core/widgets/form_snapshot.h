#pragma once

#include <QStringList>

#include <optional>

class QWidget;

namespace lidora {

// What the user typed and chose in a form, kept to tell whether anything has changed since: the
// texts of its editable fields, the choices of its drop-downs, the states of its switches and check
// boxes, and the `formValue` property of any widget that holds a value of its own (a picked photo).
class FormSnapshot
{
public:
    // Takes the form as it is now as the unchanged state (after loading a record, after saving).
    void take(const QWidget *form);
    void clear() { m_values.reset(); }
    bool isTaken() const { return m_values.has_value(); }
    // True when a snapshot was taken and the form no longer matches it.
    bool differs(const QWidget *form) const;

    static QStringList read(const QWidget *form);

private:
    std::optional<QStringList> m_values;
};

} // namespace lidora
