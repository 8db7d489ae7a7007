#pragma once

// The pointer's shape while a command holds the user-interface thread: the system asks
// a window which cursor to show only through messages, which the thread then does not
// answer, so the command sets the busy cursor itself and hands the choice back when it
// lets go.

// Shows the busy cursor (IDC_WAIT) until ShowPointedCursor.
void ShowBusyCursor();

// Shows the cursor that the program's window under the pointer asks for, as it would on
// the pointer's next move; leaves the pointer alone over other programs' windows.
void ShowPointedCursor();
