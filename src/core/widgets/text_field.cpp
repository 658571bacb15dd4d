/*
 * Implements the labelled form field and its optional password show/hide toggle. The label, line
 * edit and error label are stacked in one column, and addBelowEdit inserts extra widgets above the
 * error label. Errors appear only when validate or setError is called: the message label is shown,
 * and an "error" property is set on the edit for the style sheet to react to. The toggle is a
 * child of the line edit, placed by hand at its right end and moved again on each resize or show.
 */
#include "core/widgets/text_field.h"

#include "core/theme/app_colors.h"
#include "core/widgets/decorative_icon.h"
#include "core/widgets/icons.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace lidora {

TextField::TextField(const QString &label, const QString &leadingIcon, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_edit(new QLineEdit(this))
    , m_error(new QLabel(this))
{
    // The theme's style sheet styles these labels through their "role" property.
    m_label->setProperty("role", QStringLiteral("fieldLabel"));
    m_error->setProperty("role", QStringLiteral("fieldError"));
    m_error->setWordWrap(true);
    m_error->hide();
    // As the buddy, the edit receives focus when the label's shortcut is used.
    m_label->setBuddy(m_edit);
    m_edit->setAccessibleName(label);
    m_edit->setMinimumHeight(52);
    if (!leadingIcon.isEmpty()) {
        addDecorativeIcon(m_edit, Icons::icon(leadingIcon, AppColors::navy, 20));
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    layout->addWidget(m_error);
}

QString TextField::label() const
{
    return m_label->text();
}

void TextField::setLabel(const QString &label)
{
    m_label->setText(label);
    m_edit->setAccessibleName(label);
}

void TextField::setHint(const QString &hint)
{
    m_edit->setPlaceholderText(hint);
}

void TextField::setPasswordToggle(const QString &showTooltip, const QString &hideTooltip)
{
    m_showTooltip = showTooltip;
    m_hideTooltip = hideTooltip;
    m_edit->setEchoMode(QLineEdit::Password);
    // As a child of the line edit, the toggle is drawn over the edit's right end rather than
    // taking a place in the column layout.
    m_toggle = new QToolButton(m_edit);
    m_toggle->setObjectName(QStringLiteral("passwordToggle"));
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setFocusPolicy(Qt::TabFocus);
    m_toggle->setIconSize(QSize(20, 20));
    // The right text margin keeps typed text out of the area under the 32 px button, which sits 10
    // px from the edge.
    m_edit->setTextMargins(0, 0, 34, 0);
    connect(m_toggle, &QToolButton::clicked, this, [this] {
        m_edit->setEchoMode(isObscured() ? QLineEdit::Normal : QLineEdit::Password);
        updateToggle();
    });
    updateToggle();
    // Keep the toggle at the end of the field whenever it is resized.
    auto place = [this] {
        const int size = 32;
        m_toggle->setGeometry(m_edit->width() - size - 10, (m_edit->height() - size) / 2, size, size);
    };
    // The call is queued so that it runs after control returns to the event loop, when the edit
    // may already have its laid-out size.
    QMetaObject::invokeMethod(this, place, Qt::QueuedConnection);
    // An event filter reruns the placement after every resize or show; it returns false, so the
    // edit still handles those events itself.
    struct Resizer : QObject
    {
        std::function<void()> fn;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
                fn();
            return false;
        }
    };
    auto *resizer = new Resizer;
    // Parenting the filter to the edit means it is deleted together with the edit.
    resizer->setParent(m_edit);
    resizer->fn = place;
    m_edit->installEventFilter(resizer);
}

void TextField::updateToggle()
{
    // Fields without a password toggle have no button to update.
    if (!m_toggle)
        return;
    // Open eye while hidden ("show"), crossed eye while shown ("hide").
    const bool hidden = isObscured();
    m_toggle->setIcon(Icons::icon(hidden ? QStringLiteral("visibility") : QStringLiteral("visibility_off"), AppColors::label, 20));
    const QString tip = hidden ? m_showTooltip : m_hideTooltip;
    m_toggle->setToolTip(tip);
    m_toggle->setAccessibleName(tip);
}

void TextField::addBelowEdit(QWidget *widget)
{
    // The cast holds because the constructor gives this widget a QVBoxLayout.
    auto *column = static_cast<QVBoxLayout *>(layout());
    // Inserting at the error label's index puts the widget just above it: with label 0, edit 1 and
    // error 2, the widget takes index 2 and the error moves to 3. A second call lands below the
    // first widget.
    column->insertWidget(column->indexOf(m_error), widget);
}

bool TextField::validate()
{
    // With no validator, the message is empty, so the field counts as valid.
    const QString message = m_validator ? m_validator(m_edit->text()) : QString();
    setError(message);
    return message.isEmpty();
}

void TextField::setError(const QString &message)
{
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    m_edit->setProperty("error", !message.isEmpty());
    // Style sheets do not re-read dynamic properties on their own; repolishing applies the changed
    // "error" selector at once.
    m_edit->style()->unpolish(m_edit);
    m_edit->style()->polish(m_edit);
}

QString TextField::error() const
{
    // A hidden error label may still hold old text, so only a visible message counts.
    return m_error->isHidden() ? QString() : m_error->text();
}

void nameClearButton(QLineEdit *edit)
{
    // The action behind the clear button exists once the button is enabled; its text and tooltip
    // name the button that the line edit draws for it.
    if (auto *clear = edit->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"))) {
        clear->setText(QStringLiteral("Temizle"));
        clear->setToolTip(QStringLiteral("Temizle"));
    }
}

} // namespace lidora
