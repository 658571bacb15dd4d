/*
 * Paints a horizontal bar chart one row at a time and keeps its accessible description in step
 * with the bars. Each setter stores its value and schedules a repaint. setBars and setEmptyText
 * also rebuild the description. setBars also calls updateGeometry, because the height hint depends
 * on the number of bars. paintEvent splits the width into a label column, a bar track and a fixed
 * value column.
 */
#include "core/widgets/bar_chart.h"

#include "core/theme/app_colors.h"

#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace lidora {

namespace {

constexpr int kLabelShare = 38; // percent of the width for the labels
// The fixed width in pixels of the value text column on the right.
constexpr int kValueWidth = 64;
constexpr int kGap = 10;

} // namespace

BarChart::BarChart(QWidget *parent)
    : QWidget(parent)
    , m_color(AppColors::orange)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateDescription();
}

void BarChart::setBars(const QList<Bar> &bars)
{
    m_bars = bars;
    updateDescription();
    updateGeometry();
    update();
}

void BarChart::setBarColor(const QColor &color)
{
    m_color = color;
    update();
}

void BarChart::setEmptyText(const QString &text)
{
    m_emptyText = text;
    updateDescription();
    update();
}

void BarChart::updateDescription()
{
    if (m_bars.isEmpty()) {
        setAccessibleDescription(m_emptyText);
        return;
    }
    QStringList lines;
    lines.reserve(m_bars.size());
    for (const Bar &bar : std::as_const(m_bars))
        lines << bar.label + QStringLiteral(": ") + bar.valueText;
    setAccessibleDescription(lines.join(QStringLiteral("; ")));
}

QSize BarChart::sizeHint() const
{
    // The height is rowHeight for each bar plus 4 px of padding above and below. With no bars, one
    // row is kept for the empty text. For example, 3 bars give 3*30+8 = 98 px.
    return {360, qMax(1, int(m_bars.size())) * rowHeight + 8};
}

QSize BarChart::minimumSizeHint() const
{
    return {200, sizeHint().height()};
}

void BarChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = this->font();
    font.setPixelSize(13);
    if (m_bars.isEmpty()) {
        painter.setFont(font);
        painter.setPen(AppColors::label);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
        return;
    }
    // Non-finite values count as zero. So largest stays 0 when no bar is positive, and then no bar
    // is filled in.
    double largest = 0;
    for (const Bar &bar : std::as_const(m_bars))
        largest = std::max(largest, std::isfinite(bar.value) ? bar.value : 0.0);

    // Example at width 500: labels take 190 px, and the track starts at 200 and spans
    // 500-200-10-64 = 226 px. The value text then runs from 436 to 500.
    const int labelWidth = width() * kLabelShare / 100;
    const int barLeft = labelWidth + kGap;
    const int barSpace = qMax(0, width() - barLeft - kGap - kValueWidth);
    const QFontMetrics metrics(font);
    QFont valueFont = font;
    valueFont.setBold(true);
    int y = 4;
    for (const Bar &bar : std::as_const(m_bars)) {
        const QRect line(0, y, width(), rowHeight);
        painter.setFont(font);
        painter.setPen(AppColors::ink);
        painter.drawText(QRect(0, line.top(), labelWidth, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(bar.label, Qt::ElideRight, labelWidth));
        // The track, then the bar (at least a sliver for a value above zero).
        const QRectF track(barLeft, line.top() + 8, barSpace, rowHeight - 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xF1, 0xF5, 0xF9));
        painter.drawRoundedRect(track, 5, 5);
        const double value = std::isfinite(bar.value) ? std::max(0.0, bar.value) : 0.0;
        if (largest > 0 && value > 0) {
            // The length is proportional to the largest value, with a 4 px minimum. For example,
            // value 5 against a largest of 20 on a 226 px track gives 56.5 px.
            const qreal length = std::max<qreal>(4, track.width() * value / largest);
            painter.setBrush(m_color);
            painter.drawRoundedRect(QRectF(track.left(), track.top(), length, track.height()), 5, 5);
        }
        painter.setFont(valueFont);
        painter.setPen(AppColors::ink);
        painter.drawText(QRect(barLeft + barSpace + kGap, line.top(), kValueWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         bar.valueText);
        y += rowHeight;
    }
}

} // namespace lidora
