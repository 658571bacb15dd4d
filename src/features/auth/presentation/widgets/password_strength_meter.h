#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

namespace lidora {

// How strong a typed password looks, judged only from its length and the kinds of characters in it
// (lower-case letters, upper-case letters, digits, anything else). Computed on this machine; nothing
// is sent anywhere.
struct PasswordStrength
{
    enum class Level { Empty, Weak, Fair, Good, Strong };

    Level level = Level::Empty;
    int length = 0; // in characters
    int kinds = 0;  // 0..4

    static PasswordStrength of(const QString &password);

    QString levelText() const; // "Zayıf", "Orta", "İyi", "Güçlü"; empty for Empty
    // One line for the eye and the screen reader, e.g. "Şifre gücü: Orta · 9 karakter, 3 karakter türü".
    QString summary() const;
    QColor color() const;
    int filledSegments() const; // 0..4
};

// A thin four-segment bar and the summary line under a password field. It follows the field as the user
// types and hides itself while the field is empty. The summary is also the field's accessible
// description, so a screen reader announces it with the field.
class PasswordStrengthMeter : public QWidget
{
    Q_OBJECT
public:
    explicit PasswordStrengthMeter(QWidget *describedField, QWidget *parent = nullptr);

    void setPassword(const QString &password);
    const PasswordStrength &strength() const { return m_strength; }
    QString summaryText() const;

private:
    class Bar;
    QWidget *m_field;
    Bar *m_bar;
    QLabel *m_summary;
    PasswordStrength m_strength;
};

} // namespace lidora
