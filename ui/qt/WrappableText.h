#pragma once

#include <QTextEdit>

class QMimeData;

// A message shown as a label shows it, read-only, its text selectable with the mouse and
// copied with Ctrl+C, but wrapped at spaces and, where a run of characters without one
// is longer than a line (a long value, a path), anywhere in the run, as QLabel cannot.
// The text stays exactly the message: what is copied and the name a screen reader
// announces (for a static text, as a label's) are the message, no-break spaces included. The widget
// asks for a width fit for reading (at most half its screen's width) and the height of the wrapped
// text; past half its screen's height, it scrolls instead of growing.
class TWrappableText : public QTextEdit {
public:
    explicit TWrappableText(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    QMimeData* createMimeDataFromSelection() const override;

private:
    int ReadingWidth() const;
};
