#pragma once

#include <QVariant>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace lidora {

// The filled look of the inputs of the record screens and filters: light filled background, rounded
// outline that turns dark blue and thicker on focus, red in error; the hint as placeholder and the
// label as accessible name.
void decorateField(QWidget *input, const QString &label, const QString &hint = QString());

// Draws an "expand" arrow at the end of a drop-down whose style sheet hides the native one.
void addDropdownArrow(QComboBox *combo);

// A labelled form text field, one line or several. The validator runs only when the form validates
// (`validate`), never while typing; its message shows under the field.
class FormField : public QWidget
{
    Q_OBJECT
public:
    using Validator = std::function<QString(const QString &text)>; // empty text = valid

    FormField(const QString &label, const QString &hint = QString(), int lines = 1, QWidget *parent = nullptr);

    QString label() const;
    QString text() const;
    void setText(const QString &text);
    void setReadOnly(bool readOnly);
    // The keyboard kind (phone, number, e-mail) as input method hints.
    void setKeyboard(Qt::InputMethodHints hints);
    void setValidator(Validator validator) { m_validator = std::move(validator); }

    // The one-line editor, or nullptr for a field of several lines (and the other way round).
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_multi; }
    QWidget *editor() const;

    // Places an icon button at the end of a one-line field.
    QToolButton *addTrailingButton(const QString &iconName, const QString &tooltip);

    bool validate();
    void setError(const QString &message);
    QString error() const;

private:
    QLabel *m_label;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    QLabel *m_error;
    Validator m_validator;
};

// A labelled drop-down with the same look. Choosing an entry emits `valueChanged` with its value.
class DropdownField : public QWidget
{
    Q_OBJECT
public:
    struct Entry
    {
        QVariant value;
        QString text;
    };

    explicit DropdownField(const QString &label, QWidget *parent = nullptr);

    // Replaces the entries and selects `current`; a value without an entry selects nothing and shows
    // the value itself as the placeholder.
    void setEntries(const QList<Entry> &entries, const QVariant &current);
    void setCurrentValue(const QVariant &value);
    QVariant currentValue() const;
    QString currentText() const;
    QComboBox *comboBox() const { return m_combo; }
    QString label() const;

Q_SIGNALS:
    void valueChanged(const QVariant &value);

private:
    QLabel *m_label;
    QComboBox *m_combo;
};

} // namespace lidora
