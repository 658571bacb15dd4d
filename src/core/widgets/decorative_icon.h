#pragma once

// A picture at the start of a text field (a search glass, a field's symbol) that only decorates it.
//
// A line edit shows its icons as small buttons; a screen reader would read such an icon as a second
// control named like the field. An icon added here is kept out of what assistive technology reads:
// it has no action, takes no focus and is reported as not shown.

class QAction;
class QIcon;
class QLineEdit;

namespace lidora {

QAction *addDecorativeIcon(QLineEdit *edit, const QIcon &icon);

// True for an action added by addDecorativeIcon.
bool isDecorativeIcon(const QAction *action);

} // namespace lidora
