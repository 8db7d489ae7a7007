#pragma once

// The busy pointer over every window of the program while the conversion command holds
// the window (reading, the pause, writing), handling no event; the normal one over its
// dialogs and error box, and once the command is over. Showing either twice in a row
// is the same as once.
void ShowBusyCursor();
void ShowNormalCursor();

// Shows the normal pointer when it goes, whichever way the command it spans ended.
class TNormalCursorAtEnd {
public:
    TNormalCursorAtEnd() = default;
    ~TNormalCursorAtEnd() { ShowNormalCursor(); }
    TNormalCursorAtEnd(const TNormalCursorAtEnd&) = delete;
    TNormalCursorAtEnd& operator=(const TNormalCursorAtEnd&) = delete;
};
