#pragma once

#include <QLabel>

namespace lidora {

// A rounded status pill: a short text in the tone's colour on its pale fill. The look comes from the
// theme (`role` "pill-<tone>"); the text is plain text.
class Pill : public QLabel
{
    Q_OBJECT
public:
    enum class Tone { Success, Warning, Danger, Info, Neutral, Accent };
    enum class Size { Regular, Large };

    Pill(const QString &text, Tone tone, QWidget *parent = nullptr);

    void setTone(Tone tone);
    Tone tone() const { return m_tone; }
    void setSize(Size size);
    // The tone's deeper text colour (success and danger have one): the work order statuses use it.
    void setStrongText(bool strong);

    // The theme's role for a tone: "pill-success", "pill-warning", ...
    static QString roleOf(Tone tone);

private:
    Tone m_tone;
};

} // namespace lidora
