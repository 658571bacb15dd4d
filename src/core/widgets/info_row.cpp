/*
 * Lays out one label/value row in a horizontal box: the label, an optional icon, then the value.
 * The constructor and setValue refresh the accessible name from both texts. setEmphasis sets the
 * value's tone, then creates, recolours or deletes the icon label. The icon sits at layout
 * position 1, between the label and the value.
 */
#include "core/widgets/info_row.h"

#include "core/theme/app_colors.h"
#include "core/theme/style_role.h"
#include "core/widgets/icons.h"

#include <QHBoxLayout>
#include <QLabel>

namespace lidora {

InfoRow::InfoRow(const QString &label, const QString &value, int labelWidth, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_label(new QLabel(this))
    , m_value(new QLabel(this))
{
    setObjectName(QStringLiteral("infoRow"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
    m_label->setObjectName(QStringLiteral("infoLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setText(label);
    // A fixed label width keeps the values of rows that share the same labelWidth lined up in one
    // column.
    m_label->setFixedWidth(labelWidth);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_value->setObjectName(QStringLiteral("infoValue"));
    m_value->setTextFormat(Qt::PlainText);
    m_value->setWordWrap(true);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setText(value);
    m_layout->addWidget(m_label, 0, Qt::AlignTop);
    m_layout->addWidget(m_value, 1);
    updateAccessibleName();
}

void InfoRow::setValue(const QString &value)
{
    m_value->setText(value);
    updateAccessibleName();
}

void InfoRow::setEmphasis(Emphasis emphasis, const QString &icon)
{
    m_emphasis = emphasis;
    // The tone goes onto the value label as a style property; None sets it to an empty string.
    setStyleProperty(m_value, "tone", emphasis == Emphasis::Success ? QStringLiteral("success")
                                      : emphasis == Emphasis::Danger ? QStringLiteral("danger")
                                                                      : QString());
    // With no icon name, or with None, the icon label is removed. Deleting a null m_icon does
    // nothing, so this also holds when there is no icon yet.
    if (icon.isEmpty() || emphasis == Emphasis::None) {
        delete m_icon;
        m_icon = nullptr;
        return;
    }
    if (!m_icon) {
        m_icon = new QLabel(this);
        m_icon->setObjectName(QStringLiteral("infoIcon"));
        m_icon->setFixedSize(18, 18);
        // Index 1 places the icon after the label and before the value. It is created once and
        // reused on later calls.
        m_layout->insertWidget(1, m_icon, 0, Qt::AlignTop);
    }
    // Only Success takes the success colour; Danger takes the error colour.
    const QColor colour = emphasis == Emphasis::Success ? AppColors::success : AppColors::error;
    // The pixmap is drawn at the widget's device pixel ratio at the time of the call.
    m_icon->setPixmap(Icons::pixmap(icon, colour, 18, devicePixelRatioF()));
}

QString InfoRow::label() const
{
    return m_label->text();
}

QString InfoRow::value() const
{
    return m_value->text();
}

void InfoRow::updateAccessibleName()
{
    setAccessibleName(m_label->text() + QStringLiteral(": ") + m_value->text());
}

} // namespace lidora
