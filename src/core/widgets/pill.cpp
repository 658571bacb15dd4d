/*
 * A status label whose look the theme picks through a role string chosen per tone, plus style
 * properties for size and text strength; the text format is plain.
 */
#include "core/widgets/pill.h"

#include "core/theme/style_role.h"

namespace lidora {

Pill::Pill(const QString &text, Tone tone, QWidget *parent)
    : QLabel(parent)
    , m_tone(tone)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setAlignment(Qt::AlignCenter);
    setStyleRole(this, roleOf(tone));
}

void Pill::setTone(Tone tone)
{
    m_tone = tone;
    setStyleRole(this, roleOf(tone));
}

void Pill::setSize(Size size)
{
    // Regular sets an empty string, taking away any large look.
    setStyleProperty(this, "pillSize", size == Size::Large ? QStringLiteral("large") : QString());
}

void Pill::setStrongText(bool strong)
{
    setStyleProperty(this, "strongText", strong);
}

QString Pill::roleOf(Tone tone)
{
    switch (tone) {
    case Tone::Success:
        return QStringLiteral("pill-success");
    case Tone::Warning:
        return QStringLiteral("pill-warning");
    case Tone::Danger:
        return QStringLiteral("pill-danger");
    case Tone::Info:
        return QStringLiteral("pill-info");
    case Tone::Neutral:
        return QStringLiteral("pill-neutral");
    case Tone::Accent:
        return QStringLiteral("pill-accent");
    }
    // Reached only for a value outside the enumeration.
    return QStringLiteral("pill-neutral");
}

} // namespace lidora
