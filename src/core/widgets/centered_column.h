#pragma once

#include <QMargins>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace lidora {

// A scrollable page body whose content is one column centred across the width, at most `maxWidth`
// wide: the common frame of forms and detail screens.
struct CenteredColumn
{
    QScrollArea *scroll = nullptr;
    QWidget *box = nullptr;        // the column's widget: parent for the cards
    QVBoxLayout *layout = nullptr; // add the cards here
};

CenteredColumn makeCenteredColumn(QWidget *parent, int maxWidth, const QMargins &margins = QMargins(16, 8, 16, 24),
                                  int spacing = 14);

// A row that centres `inner` across the width, at most `maxWidth` wide, within `margins`: the list
// screens' search controls and cards share one column this way.
QWidget *centredRow(QWidget *inner, int maxWidth, QWidget *parent, const QMargins &margins = QMargins(16, 0, 16, 0));

} // namespace lidora
