#include "ApplicationTitle.h"

#include <algorithm>

QString ApplicationTitle(const QString& programPath)
{
    // Both separators count, so that a path written either way gives the same title.
    const qsizetype folderEnd =
            std::max(programPath.lastIndexOf(u'/'), programPath.lastIndexOf(u'\\'));
    const QString fileName = programPath.mid(folderEnd + 1);
    const QString name = fileName.left(fileName.indexOf(u'.'));
    return name.left(1) + name.mid(1).toLower();
}
