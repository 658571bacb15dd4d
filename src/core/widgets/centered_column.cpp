#include "core/widgets/centered_column.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lidora {

CenteredColumn makeCenteredColumn(QWidget *parent, int maxWidth, const QMargins &margins, int spacing)
{
    CenteredColumn column;
    column.scroll = new QScrollArea(parent);
    column.scroll->setWidgetResizable(true);
    column.scroll->setFrameShape(QFrame::NoFrame);
    auto *canvas = new QWidget(column.scroll);
    auto *outer = new QHBoxLayout(canvas);
    outer->setContentsMargins(margins);
    column.box = new QWidget(canvas);
    column.box->setMaximumWidth(maxWidth);
    column.layout = new QVBoxLayout(column.box);
    column.layout->setContentsMargins(0, 0, 0, 0);
    column.layout->setSpacing(spacing);
    outer->addStretch(0);
    outer->addWidget(column.box, 1);
    outer->addStretch(0);
    column.scroll->setWidget(canvas);
    return column;
}

QWidget *centredRow(QWidget *inner, int maxWidth, QWidget *parent, const QMargins &margins)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(margins);
    layout->addStretch(0);
    inner->setMaximumWidth(maxWidth);
    layout->addWidget(inner, 1);
    layout->addStretch(0);
    return row;
}

} // namespace lidora
