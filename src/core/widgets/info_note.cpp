/*
 * Builds a rounded note frame from an icon name, a text and two colours. The background colour
 * goes into the frame's own style sheet, and the accent colours both the icon and the text.
 */
#include "core/widgets/info_note.h"

#include "core/widgets/icons.h"

#include <QHBoxLayout>
#include <QLabel>

namespace lidora {

InfoNote::InfoNote(const QString &iconName, const QString &text, const QColor &accent, const QColor &background,
                   QWidget *parent)
    : QFrame(parent)
    , m_text(new QLabel(text, this))
{
    setObjectName(QStringLiteral("infoNote"));
    // The selector matches the frame by its object name, so the background and rounding do not
    // spread to the child labels.
    setStyleSheet(QStringLiteral("QFrame#infoNote { background: %1; border-radius: 14px; }").arg(background.name()));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    auto *icon = new QLabel(this);
    icon->setPixmap(Icons::pixmap(iconName, accent, 20, 2.0));
    icon->setAlignment(Qt::AlignTop);
    // The labels are transparent so the frame's background shows through behind them.
    icon->setStyleSheet(QStringLiteral("background: transparent;"));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setStyleSheet(QStringLiteral("font-size: 13px; color: %1; background: transparent;").arg(accent.name()));
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    // The accessible name is set once, from the text the note was built with.
    setAccessibleName(text);
}

QString InfoNote::text() const
{
    return m_text->text();
}

} // namespace lidora
