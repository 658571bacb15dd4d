/*
 * Two form widgets. ChoiceField stacks a label, a combo box whose items carry their values as item
 * data, and an error label that stays hidden until a message is set. Values are matched back to
 * items through findData, and validate runs the optional validator and shows its message.
 * NoteField is a label over a plain-text editor whose height is bounded by the given line counts.
 */
#include "features/malzeme/presentation/widgets/form_fields.h"

#include "core/widgets/labelled_fields.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace lidora {

ChoiceField::ChoiceField(const QString &label, const QString &placeholder, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_combo(new QComboBox(this))
    , m_error(new QLabel(this))
{
    m_label->setProperty("role", QStringLiteral("fieldLabel"));
    // With the combo as the label's buddy, the label's mnemonic moves focus to the combo.
    m_label->setBuddy(m_combo);
    m_error->setProperty("role", QStringLiteral("fieldError"));
    m_error->setWordWrap(true);
    m_error->hide();
    m_combo->setAccessibleName(label);
    m_combo->setPlaceholderText(placeholder);
    m_combo->setMinimumHeight(52);
    m_combo->setMaxVisibleItems(12);
    // Long entries are cut with an ellipsis instead of widening the form.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(12);
    m_combo->view()->setTextElideMode(Qt::ElideRight);
    addDropdownArrow(m_combo);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_label);
    layout->addWidget(m_combo);
    layout->addWidget(m_error);
    // activated is emitted only for user choices, not for setCurrentIndex calls, so chosen never
    // fires from setEntries or setCurrentValue.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            Q_EMIT chosen(m_combo->itemData(index));
    });
}

void ChoiceField::setEntries(const QList<Entry> &entries)
{
    // The current value is read before clear() discards it. The signal blocker keeps the clear and
    // the refill from emitting index changes.
    const QVariant current = currentValue();
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    for (const Entry &entry : entries) {
        m_combo->addItem(entry.text, entry.value);
        // The full text is also set as the tooltip, because long entries are elided in the view.
        m_combo->setItemData(m_combo->count() - 1, entry.text, Qt::ToolTipRole);
    }
    setCurrentValue(current);
}

QVariant ChoiceField::currentValue() const
{
    return m_combo->currentIndex() >= 0 ? m_combo->currentData() : QVariant();
}

void ChoiceField::setCurrentValue(const QVariant &value)
{
    // An invalid value clears the selection. findData returns -1 for a value that is not offered,
    // which also leaves nothing chosen.
    m_combo->setCurrentIndex(value.isValid() ? m_combo->findData(value) : -1);
}

QStringList ChoiceField::entryTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_combo->count(); ++i)
        texts << m_combo->itemText(i);
    return texts;
}

QString ChoiceField::label() const
{
    return m_label->text();
}

bool ChoiceField::validate()
{
    // Without a validator the message is empty, so the field counts as valid and any earlier error
    // is cleared.
    const QString message = m_validator ? m_validator(currentValue()) : QString();
    setError(message);
    return message.isEmpty();
}

QString ChoiceField::error() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

void ChoiceField::setError(const QString &message)
{
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    m_combo->setProperty("error", !message.isEmpty());
    // Unpolishing and polishing again makes the style sheet re-evaluate the "error" property
    // selector.
    m_combo->style()->unpolish(m_combo);
    m_combo->style()->polish(m_combo);
}

NoteField::NoteField(const QString &label, const QString &hint, int minLines, int maxLines, QWidget *parent)
    : QWidget(parent)
    , m_edit(new QPlainTextEdit(this))
{
    auto *title = new QLabel(label, this);
    title->setProperty("role", QStringLiteral("fieldLabel"));
    title->setBuddy(m_edit);
    m_edit->setAccessibleName(label);
    m_edit->setPlaceholderText(hint);
    m_edit->setTabChangesFocus(true);
    const int line = m_edit->fontMetrics().lineSpacing();
    // The 32 px covers the editor's frame and padding. For example, with a line spacing of 20 and
    // minLines 3, the minimum height is 92.
    m_edit->setMinimumHeight(minLines * line + 32);
    m_edit->setMaximumHeight(maxLines * line + 32);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(title);
    layout->addWidget(m_edit);
}

QString NoteField::text() const
{
    return m_edit->toPlainText();
}

void NoteField::setText(const QString &text)
{
    m_edit->setPlainText(text);
}

} // namespace lidora
