#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace lidora {

// One "label: value" line of a detail: the label in a column of fixed width, the value wrapping over
// the rest, selectable and always plain text (values come from the server). A value may be
// emphasised in green or red, with an icon in front of it. Its look comes from the theme
// (`infoLabel`, `infoValue` and its `tone`).
class InfoRow : public QWidget
{
    Q_OBJECT
public:
    enum class Emphasis { None, Success, Danger };

    InfoRow(const QString &label, const QString &value, int labelWidth, QWidget *parent = nullptr);

    void setValue(const QString &value);
    // The value's colour and, when `icon` is given, an icon of that colour before it.
    void setEmphasis(Emphasis emphasis, const QString &icon = QString());

    QString label() const;
    QString value() const;
    QLabel *valueLabel() const { return m_value; }
    Emphasis emphasis() const { return m_emphasis; }

private:
    void updateAccessibleName();

    QHBoxLayout *m_layout;
    QLabel *m_label;
    QLabel *m_icon = nullptr;
    QLabel *m_value;
    Emphasis m_emphasis = Emphasis::None;
};

} // namespace lidora
