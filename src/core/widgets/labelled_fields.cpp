/*
 * Gives the record screens' inputs their filled look, and builds labelled text and drop-down
 * fields on top of it. decorateField sets a style sheet on the input whose error rules follow the
 * editor's "error" property. FormField switches that property in setError and repolishes the
 * editor, so the border changes at once. Icons laid over an editor (the drop-down arrow, a
 * trailing button) are kept in place by small event filters that move them on each resize and
 * show. DropdownField fills its combo box with signals blocked, so only the user's choices emit
 * valueChanged.
 */
#include "core/widgets/labelled_fields.h"

#include "core/theme/app_colors.h"
#include "core/widgets/icons.h"
#include "core/widgets/top_bar.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace lidora {

namespace {

// The fill colour of every decorated input: the %1 of the style sheet.
const QColor kFieldFill{0xF8, 0xFA, 0xFC};

// A style sheet rule on a dynamic property is matched again only when the widget is re-polished.
// So after "error" changes, the style is removed and applied again for the red border to appear or
// go.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace

void decorateField(QWidget *input, const QString &label, const QString &hint)
{
    input->setProperty("filledField", true);
    input->setAccessibleName(label);
    // The hint becomes the placeholder of a line or text edit. A combo box gets it only when it is
    // not empty, so an empty hint leaves its current placeholder alone.
    if (auto *line = qobject_cast<QLineEdit *>(input))
        line->setPlaceholderText(hint);
    else if (auto *multi = qobject_cast<QPlainTextEdit *>(input))
        multi->setPlaceholderText(hint);
    else if (auto *combo = qobject_cast<QComboBox *>(input); combo && !hint.isEmpty())
        combo->setPlaceholderText(hint);
    const QString fill = kFieldFill.name();
    const QString border = AppColors::divider.name();
    const QString navy = AppColors::navy.name();
    const QString error = AppColors::error.name();
    // The focus rules add 1px to the border and take 1px from the padding (1px + 14px becomes 2px
    // + 13px), so the text does not shift on focus. The error rules match only line and text
    // edits. Arguments: %1 fill, %2 divider, %3 navy, %4 error, %5 ink, %6 label colour for
    // read-only text.
    input->setStyleSheet(QStringLiteral(
        "QLineEdit, QPlainTextEdit, QComboBox { background: %1; border: 1px solid %2; border-radius: 16px; padding: 12px 14px; color: %5; }"
        "QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus { border: 2px solid %3; padding: 11px 13px; }"
        "QLineEdit[error=\"true\"], QPlainTextEdit[error=\"true\"] { border: 1px solid %4; }"
        "QLineEdit[error=\"true\"]:focus, QPlainTextEdit[error=\"true\"]:focus { border: 2px solid %4; padding: 11px 13px; }"
        "QLineEdit:read-only { color: %6; }"
        "QComboBox::drop-down { border: none; width: 36px; }"
        "QComboBox QAbstractItemView { background: white; border: 1px solid %2; selection-background-color: #EEF2F7; selection-color: %5; }")
                             .arg(fill, border, navy, error, AppColors::ink.name(), AppColors::label.name()));
}

void addDropdownArrow(QComboBox *combo)
{
    auto *arrow = new QLabel(combo);
    arrow->setObjectName(QStringLiteral("dropdownArrow"));
    // Clicks pass through the arrow to the combo box beneath, so the list still opens.
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    arrow->setPixmap(Icons::pixmap(QStringLiteral("expand_more"), AppColors::label, 22, 2.0));
    arrow->setFixedSize(22, 22);
    arrow->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    // Moves the arrow 12px in from the right edge, centred in height, whenever the combo box is
    // resized or shown. It returns false so the combo box still handles the event. E.g. a 300×48
    // combo and a 22px arrow give (300−22−12, (48−22)/2) = (266, 13).
    struct Placer : QObject
    {
        QComboBox *combo;
        QLabel *arrow;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
                arrow->move(combo->width() - arrow->width() - 12, (combo->height() - arrow->height()) / 2);
            return false;
        }
    };
    auto *placer = new Placer;
    // Parented to the combo box, the filter is deleted along with it.
    placer->setParent(combo);
    placer->combo = combo;
    placer->arrow = arrow;
    combo->installEventFilter(placer);
}

// ---------------------------------------------------------------------------------------------------

FormField::FormField(const QString &label, const QString &hint, int lines, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_error(new QLabel(this))
{
    m_label->setProperty("role", QStringLiteral("fieldLabel"));
    m_error->setProperty("role", QStringLiteral("fieldError"));
    m_error->setObjectName(QStringLiteral("fieldError"));
    m_error->setWordWrap(true);
    m_error->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_label);
    // A count of 1 or less (zero or negative too) gives a one-line editor; more gives a plain-text
    // editor. Exactly one of m_line and m_multi is set, and text, setText, setReadOnly and editor
    // all rely on that.
    if (lines <= 1) {
        m_line = new QLineEdit(this);
        m_line->setMinimumHeight(48);
        decorateField(m_line, label, hint);
        m_label->setBuddy(m_line);
        layout->addWidget(m_line);
    } else {
        m_multi = new QPlainTextEdit(this);
        // Tab moves the focus on instead of typing a tab character.
        m_multi->setTabChangesFocus(true);
        const int lineHeight = m_multi->fontMetrics().lineSpacing();
        // The height comes from the line count, e.g. 3 lines at a 17px line spacing give 3·17+34 =
        // 85px.
        m_multi->setFixedHeight(lines * lineHeight + 34);
        decorateField(m_multi, label, hint);
        m_label->setBuddy(m_multi);
        layout->addWidget(m_multi);
    }
    layout->addWidget(m_error);
}

QString FormField::label() const
{
    return m_label->text();
}

QString FormField::text() const
{
    return m_line ? m_line->text() : m_multi->toPlainText();
}

void FormField::setText(const QString &text)
{
    if (m_line)
        m_line->setText(text);
    else
        m_multi->setPlainText(text);
}

void FormField::setReadOnly(bool readOnly)
{
    if (m_line)
        m_line->setReadOnly(readOnly);
    else
        m_multi->setReadOnly(readOnly);
}

void FormField::setKeyboard(Qt::InputMethodHints hints)
{
    editor()->setInputMethodHints(hints);
}

QWidget *FormField::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_multi);
}

QToolButton *FormField::addTrailingButton(const QString &iconName, const QString &tooltip)
{
    // Only one-line fields take a trailing button.
    Q_ASSERT(m_line);
    auto *button = makeIconButton(iconName, tooltip, m_line, 20);
    button->setObjectName(QStringLiteral("trailingButton"));
    // Reachable with Tab, but a click leaves the focus (and the selection) in the field.
    button->setFocusPolicy(Qt::TabFocus);
    button->setFixedSize(34, 34);
    // A right text margin keeps typed text from running under the button.
    m_line->setTextMargins(0, 0, 36, 0);
    struct Placer : QObject
    {
        QLineEdit *edit;
        QToolButton *button;
        // Places the button 8px in from the right edge, centred in height. E.g. a 300×48 edit
        // gives (300−34−8, (48−34)/2) = (258, 7).
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
                button->move(edit->width() - button->width() - 8, (edit->height() - button->height()) / 2);
            return false;
        }
    };
    auto *placer = new Placer;
    placer->setParent(m_line);
    placer->edit = m_line;
    placer->button = button;
    m_line->installEventFilter(placer);
    return button;
}

bool FormField::validate()
{
    // Without a validator the field is always valid. An empty message also clears any earlier
    // error.
    const QString message = m_validator ? m_validator(text()) : QString();
    setError(message);
    return message.isEmpty();
}

void FormField::setError(const QString &message)
{
    m_error->setText(message);
    // An empty message hides the error label and clears the editor's "error" property, so the
    // border goes back to normal.
    m_error->setVisible(!message.isEmpty());
    editor()->setProperty("error", !message.isEmpty());
    // Needed because the error rules select on a property the style has already matched.
    repolish(editor());
}

QString FormField::error() const
{
    // isHidden is the label's own hidden flag, not whether the form is on screen, so this also
    // works before the field is shown.
    return m_error->isHidden() ? QString() : m_error->text();
}

// ---------------------------------------------------------------------------------------------------

DropdownField::DropdownField(const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_combo(new QComboBox(this))
{
    m_label->setProperty("role", QStringLiteral("fieldLabel"));
    m_label->setBuddy(m_combo);
    m_combo->setMinimumHeight(48);
    m_combo->setMaxVisibleItems(12);
    // The combo box's width comes from a minimum of 8 characters plus an icon, not from its
    // longest entry.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(8);
    decorateField(m_combo, label);
    addDropdownArrow(m_combo);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_label);
    layout->addWidget(m_combo);
    // activated fires only for the user's choices, not for setCurrentIndex from code. The item's
    // data is emitted, not its text. An index of −1 is skipped.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            Q_EMIT valueChanged(m_combo->itemData(index));
    });
}

void DropdownField::setEntries(const QList<Entry> &entries, const QVariant &current)
{
    // Blocking keeps clearing and refilling the list from emitting the combo box's change signals.
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    for (const Entry &entry : entries)
        m_combo->addItem(entry.text, entry.value);
    setCurrentValue(current);
}

void DropdownField::setCurrentValue(const QVariant &value)
{
    const QSignalBlocker blocker(m_combo);
    // A value with no entry gives −1, which shows the placeholder: the value's own text, e.g. 42
    // shows "42". A value that is found clears the placeholder.
    const int index = m_combo->findData(value);
    m_combo->setPlaceholderText(index < 0 ? value.toString() : QString());
    m_combo->setCurrentIndex(index);
}

QVariant DropdownField::currentValue() const
{
    // With nothing selected (index −1), this returns an invalid QVariant.
    return m_combo->currentData();
}

QString DropdownField::currentText() const
{
    return m_combo->currentText();
}

QString DropdownField::label() const
{
    return m_label->text();
}

} // namespace lidora
