/*
 * Builds the common page frame: a frameless scroll area whose content is a row that centres a
 * column of capped width. Spacers on both sides of the row take the spare width.
 * makeCenteredColumn returns the scroll area, the column widget and its vertical layout, so
 * callers add their cards to that layout.
 */
#include "core/widgets/centered_column.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lidora {

CenteredColumn makeCenteredColumn(QWidget *parent, int maxWidth, const QMargins &margins, int spacing)
{
    CenteredColumn column;
    column.scroll = new QScrollArea(parent);
    // The content follows the viewport's width, so the row can centre the column as the window
    // resizes.
    column.scroll->setWidgetResizable(true);
    column.scroll->setFrameShape(QFrame::NoFrame);
    column.box = new QWidget;
    column.layout = new QVBoxLayout(column.box);
    column.layout->setContentsMargins(0, 0, 0, 0);
    column.layout->setSpacing(spacing);
    column.scroll->setWidget(centredRow(column.box, maxWidth, column.scroll, margins));
    return column;
}

QWidget *centredRow(QWidget *inner, int maxWidth, QWidget *parent, const QMargins &margins)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(margins);
    // Below maxWidth, `inner` takes all the width (stretch 1); beyond it, the two spacers share
    // the rest equally and centre it.
    layout->addStretch(0);
    inner->setMaximumWidth(maxWidth);
    layout->addWidget(inner, 1);
    layout->addStretch(0);
    return row;
}

} // namespace lidora
