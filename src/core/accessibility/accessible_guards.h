#pragma once

// Accessibility interfaces that stay safe whatever a screen reader asks.
//
// An accessibility client (a screen reader, an automated UI check) reads the program's tree of controls
// from outside, and what it asks for may be out of date: the child it saw a moment ago may be gone
// because a screen was pushed or a scroll bar was hidden. Some of Qt's own interfaces index their lists
// with such a request unchecked (the scroll areas index their children, the menus their actions), which
// ends the program. The interfaces installed here take the place of those and answer a request for a
// child that is not there with "no child".

namespace lidora {

// Installs the guarded interfaces once; later calls do nothing. Call it after the application object
// exists and before the first window is shown.
void installAccessibleGuards();

} // namespace lidora
