#pragma once

#include <QLabel>

namespace lidora {

// A wrapping plain-text label that shows at most `maxLines` lines and ends the last one with an
// ellipsis when the text is longer. The full text stays its accessible name.
class ClampedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClampedLabel(int maxLines, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }

    // The text as shown in `width` pixels with this label's font: at most `maxLines` lines.
    static QString clamp(const QString &text, const QFont &font, int width, int maxLines);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // A font from the theme (a role set before the label was polished) cuts the text anew.
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    int m_maxLines;
    QString m_fullText;
};

} // namespace lidora
