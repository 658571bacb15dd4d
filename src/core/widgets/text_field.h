#pragma once

#include <QLineEdit>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace lidora {

// A labelled text field: label above, the line edit with an optional leading icon, and the message of a
// failed rule below. Validation runs only when the form is submitted (`validate`), never while typing.
class TextField : public QWidget
{
    Q_OBJECT
public:
    using Validator = std::function<QString(const QString &text)>; // empty text = valid

    TextField(const QString &label, const QString &leadingIcon = QString(), QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    QString text() const { return m_edit->text(); }
    void setText(const QString &text) { m_edit->setText(text); }
    QString label() const;
    // Changes the label: the text above the field and the name screen readers give the field and its icon.
    void setLabel(const QString &label);
    void setHint(const QString &hint);

    // A password field with the trailing show/hide toggle.
    void setPasswordToggle(const QString &showTooltip, const QString &hideTooltip);
    bool isObscured() const { return m_edit->echoMode() == QLineEdit::Password; }
    QToolButton *toggleButton() const { return m_toggle; }

    void setValidator(Validator validator) { m_validator = std::move(validator); }
    // Places `widget` right under the line edit, above the rule's message (a strength meter, a hint).
    void addBelowEdit(QWidget *widget);
    // Runs the rule and shows or clears its message; true when valid.
    bool validate();
    void setError(const QString &message);
    QString error() const;

private:
    void updateToggle();

    QLabel *m_label;
    QLineEdit *m_edit;
    QLabel *m_error;
    QToolButton *m_toggle = nullptr;
    QString m_showTooltip;
    QString m_hideTooltip;
    Validator m_validator;
};

// Gives Qt's built-in clear button of a line edit its name, "Temizle", for screen readers and tooltips.
void nameClearButton(QLineEdit *edit);

} // namespace lidora
