/*
 * A label that keeps the full text and shows a cut copy of it. Each resize, font change or new
 * text calls refresh, which passes the contents width to clamp. clamp lays the text out line by
 * line and elides the last allowed line. The accessible name always holds the uncut text.
 */
#include "core/widgets/clamped_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextLayout>

namespace lidora {

ClampedLabel::ClampedLabel(int maxLines, QWidget *parent)
    : QLabel(parent)
    , m_maxLines(qMax(1, maxLines))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    // An ignored horizontal policy keeps the text's length from widening the layout; the width the
    // label is given decides where the text is cut.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ClampedLabel::setFullText(const QString &text)
{
    m_fullText = text;
    setAccessibleName(text);
    refresh();
}

QString ClampedLabel::clamp(const QString &text, const QFont &font, int width, int maxLines)
{
    // simplified() folds newlines and runs of spaces into single spaces, so the only line breaks
    // in the result are the ones joined in below.
    const QString flat = text.simplified();
    if (flat.isEmpty() || width <= 0)
        return flat;
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With maxLines 2, the first line is taken as laid out; on the second pass lines.size() is
        // 1, so this line takes all the rest of the text.
        if (lines.size() == maxLines - 1) {
            // The last line allowed takes the rest, cut with an ellipsis when more would follow.
            const QString rest = flat.mid(line.textStart());
            const bool more = line.textStart() + line.textLength() < flat.size();
            // If text remains beyond this line, the rest is elided to one line width and ends in
            // an ellipsis; otherwise it is kept as it is.
            lines.append(more ? QFontMetrics(font).elidedText(rest, Qt::ElideRight, width) : rest.trimmed());
            break;
        }
        lines.append(flat.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

void ClampedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refresh();
}

void ClampedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        refresh();
}

void ClampedLabel::refresh()
{
    const int width = contentsRect().width();
    // Before the label has a width, the full text is shown uncut.
    const QString shown = width > 0 ? clamp(m_fullText, font(), width, m_maxLines) : m_fullText;
    // Skipping an unchanged text avoids a needless relayout on every resize.
    if (shown != text())
        setText(shown);
}

} // namespace lidora
