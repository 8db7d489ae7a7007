#include "MemoLines.h"

#include <QPlainTextEdit>
#include <QTextCursor>

void AppendLine(QPlainTextEdit& memo, const QString& line)
{
    memo.appendPlainText(line);
    memo.moveCursor(QTextCursor::End);
    memo.ensureCursorVisible();
}
