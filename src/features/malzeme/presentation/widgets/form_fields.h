#pragma once

#include <QVariant>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace lidora {

// A labelled drop-down with the message of a failed rule below it. Entries carry an id; the rule runs
// only when the form is submitted (`validate`).
class ChoiceField : public QWidget
{
    Q_OBJECT
public:
    struct Entry
    {
        QVariant value;
        QString text;
    };
    using Validator = std::function<QString(const QVariant &value)>; // empty text = valid

    ChoiceField(const QString &label, const QString &placeholder, QWidget *parent = nullptr);

    // Replaces the entries and keeps the current value when it is still offered; otherwise nothing
    // is chosen. Emits nothing.
    void setEntries(const QList<Entry> &entries);
    QVariant currentValue() const;
    void setCurrentValue(const QVariant &value);
    QStringList entryTexts() const;
    QComboBox *comboBox() const { return m_combo; }
    QString label() const;

    void setValidator(Validator validator) { m_validator = std::move(validator); }
    bool validate();
    QString error() const;

Q_SIGNALS:
    // The user chose an entry.
    void chosen(const QVariant &value);

private:
    void setError(const QString &message);

    QLabel *m_label;
    QComboBox *m_combo;
    QLabel *m_error;
    Validator m_validator;
};

// A labelled text area of a few lines.
class NoteField : public QWidget
{
    Q_OBJECT
public:
    NoteField(const QString &label, const QString &hint, int minLines, int maxLines, QWidget *parent = nullptr);
    QPlainTextEdit *edit() const { return m_edit; }
    QString text() const;
    void setText(const QString &text);

private:
    QPlainTextEdit *m_edit;
};

} // namespace lidora
