#pragma once

#include <QIcon>

// The program's icon MAINICON, drawn from its SVG at the sizes desktops ask for.
QIcon LoadMainIcon();
