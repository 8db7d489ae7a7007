#pragma once

#include <QString>

// The application's title made from the program file's path: the file name without
// its folder, cut at its first period, every letter after the first in lower case
// ("C:/Tools/CONVERT.EXE" gives "Convert", "my.app.bin" gives "my").
QString ApplicationTitle(const QString& programPath);
