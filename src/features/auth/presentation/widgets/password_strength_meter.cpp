/*
 * Rates a password from its length and the kinds of characters it contains, and shows the rating
 * as a four-segment bar plus a summary line. PasswordStrength::of does the counting and scoring.
 * levelText, summary, color and filledSegments derive the displayed forms from the resulting
 * level. PasswordStrengthMeter calls of on every setPassword, pushes the result to its private
 * Bar, the label and the described field's accessible description, and hides itself while the
 * level is Empty.
 */
#include "features/auth/presentation/widgets/password_strength_meter.h"

#include "core/theme/app_colors.h"
#include "core/theme/style_role.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace lidora {

namespace {

// Below this length, a password is Weak regardless of character variety.
constexpr int kStrongFromLength = 8;
constexpr int kSegments = 4;

} // namespace

PasswordStrength PasswordStrength::of(const QString &password)
{
    PasswordStrength strength;
    bool lower = false;
    bool upper = false;
    bool digit = false;
    bool other = false;
    // Decoding to code points counts a surrogate pair as one character and classifies it as a
    // whole.
    const QList<uint> characters = password.toUcs4();
    strength.length = static_cast<int>(characters.size());
    for (const uint c : characters) {
        if (QChar::isUpper(c))
            upper = true;
        else if (QChar::isLetter(c))
            lower = true; // lower-case, and letters of scripts without case
        else if (QChar::isDigit(c))
            digit = true;
        else
            other = true;
    }
    strength.kinds = int(lower) + int(upper) + int(digit) + int(other);
    if (strength.length == 0) {
        strength.level = Level::Empty;
        return strength;
    }
    if (strength.length < kStrongFromLength) {
        strength.level = Level::Weak;
        return strength;
    }
    // Every extra kind of character and every four characters beyond twelve add a point.
    const int points = (strength.kinds - 1) + (strength.length >= 12 ? 1 : 0) + (strength.length >= 16 ? 1 : 0);
    if (points <= 1)
        strength.level = Level::Weak;
    else if (points == 2)
        strength.level = Level::Fair;
    else if (points == 3)
        strength.level = Level::Good;
    else
        strength.level = Level::Strong;
    return strength;
}

QString PasswordStrength::levelText() const
{
    switch (level) {
    case Level::Empty:
        return {};
    case Level::Weak:
        return QStringLiteral("Zayıf");
    case Level::Fair:
        return QStringLiteral("Orta");
    case Level::Good:
        return QStringLiteral("İyi");
    case Level::Strong:
        return QStringLiteral("Güçlü");
    }
    return {};
}

QString PasswordStrength::summary() const
{
    if (level == Level::Empty)
        return {};
    return QStringLiteral("Şifre gücü: %1 · %2 karakter, %3 karakter türü").arg(levelText()).arg(length).arg(kinds);
}

QColor PasswordStrength::color() const
{
    switch (level) {
    case Level::Empty:
        return AppColors::divider;
    case Level::Weak:
        return AppColors::error;
    case Level::Fair:
        return AppColors::orange;
    case Level::Good:
        return QColor(0x65, 0xA3, 0x0D);
    case Level::Strong:
        return AppColors::success;
    }
    return AppColors::divider;
}

int PasswordStrength::filledSegments() const
{
    // Relies on the enum's declaration order Empty, Weak, Fair, Good, Strong mapping to 0 through
    // 4. Reordering the enum would change the bar.
    return static_cast<int>(level); // Empty 0 ... Strong 4
}

// The four rounded segments; the first `filledSegments` take the level's colour.
class PasswordStrengthMeter::Bar : public QWidget
{
public:
    explicit Bar(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(6);
    }
    void setStrength(const PasswordStrength &strength)
    {
        m_filled = strength.filledSegments();
        m_color = strength.color();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal gap = 6;
        // The three gaps are subtracted before the width is split. For example, a width of 300
        // gives (300 - 18) / 4 = 70.5 per segment.
        const qreal segment = (width() - gap * (kSegments - 1)) / kSegments;
        for (int i = 0; i < kSegments; ++i) {
            QPainterPath path;
            path.addRoundedRect(QRectF(i * (segment + gap), 0, segment, height()), 3, 3);
            // Unfilled segments use the divider colour, the same one the Empty level returns.
            painter.fillPath(path, i < m_filled ? m_color : AppColors::divider);
        }
    }

private:
    int m_filled = 0;
    QColor m_color;
};

PasswordStrengthMeter::PasswordStrengthMeter(QWidget *describedField, QWidget *parent)
    : QWidget(parent)
    , m_field(describedField)
    , m_bar(new Bar(this))
    , m_summary(new QLabel(this))
{
    setObjectName(QStringLiteral("passwordStrength"));
    m_summary->setObjectName(QStringLiteral("passwordStrengthText"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(5);
    layout->addWidget(m_bar);
    layout->addWidget(m_summary);
    // Starting from an empty password puts the meter in the Empty state, so it is hidden until the
    // first character is typed.
    setPassword(QString());
}

void PasswordStrengthMeter::setPassword(const QString &password)
{
    m_strength = PasswordStrength::of(password);
    m_bar->setStrength(m_strength);
    const QString summary = m_strength.summary();
    m_summary->setText(summary);
    // Only Weak gets the danger tone. The other levels clear the property so that an earlier Weak
    // styling does not linger.
    setStyleProperty(m_summary, "tone",
                     m_strength.level == PasswordStrength::Level::Weak ? QStringLiteral("danger") : QString());
    setAccessibleName(summary);
    // The described field may be null. In that case only the meter's own accessible name carries
    // the summary.
    if (m_field)
        m_field->setAccessibleDescription(summary);
    setVisible(m_strength.level != PasswordStrength::Level::Empty);
}

QString PasswordStrengthMeter::summaryText() const
{
    return m_summary->text();
}

} // namespace lidora
