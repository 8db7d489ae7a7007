#include "MemoLines.h"

#include <QPlainTextEdit>
#include <QScrollBar>

void AppendLine(QPlainTextEdit& memo, const QString& line)
{
    memo.appendPlainText(line);
    // Qt follows the end only when the view was already there.
    QScrollBar& scrollBar = *memo.verticalScrollBar();
    scrollBar.setValue(scrollBar.maximum());
}
