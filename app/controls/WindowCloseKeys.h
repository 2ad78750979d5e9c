#pragma once

class QWidget;

namespace orvel {

namespace WindowCloseKeys {

// Lets the keyboard close the top-level window as Linux desktops close a
// settings or information window: Escape, and the desktop's keys for closing
// a window (Ctrl+W). The keys act while any widget of the window has the
// focus; one that records keys takes them first by accepting their shortcut
// override, and an Escape that a widget takes (an open drop-down list closes
// on it) leaves the window open. Once for each window.
void closeOnKeys(QWidget& window);

} // namespace WindowCloseKeys

} // namespace orvel
