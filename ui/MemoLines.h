#pragma once

class QPlainTextEdit;
class QString;

// Adds `line` as the new last line of `memo` and scrolls the memo so that it is in view.
void AppendLine(QPlainTextEdit& memo, const QString& line);
