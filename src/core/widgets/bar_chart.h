#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

namespace lidora {

// A small horizontal bar chart: one line per bar with its label, a bar as long as its value relative to
// the largest one, and the value's text. Screen readers read the chart's accessible name and a
// description that lists every bar ("label: value"); without bars the chart shows its empty text.
class BarChart : public QWidget
{
    Q_OBJECT
public:
    struct Bar
    {
        QString label;
        double value = 0; // negative values draw as zero
        QString valueText;
    };

    explicit BarChart(QWidget *parent = nullptr);

    void setBars(const QList<Bar> &bars);
    const QList<Bar> &bars() const { return m_bars; }
    void setBarColor(const QColor &color);
    void setEmptyText(const QString &text);

    static constexpr int rowHeight = 30;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateDescription();

    QList<Bar> m_bars;
    QColor m_color;
    QString m_emptyText;
};

} // namespace lidora
