#pragma once

#include <QtGlobal>

#include <vector>

// The codes on the keyboard (the X server's key codes, which Qt gives as a key event's
// native scan code) of the keys held down at this moment, as the X server knows them;
// none when the program does not run on an X server or cannot ask it.
std::vector<quint32> KeysDownNow();
