#pragma once

#include "ValueBuffer.h"

#include <QString>

class QPlainTextEdit;

// Lists the values a conversion hands over in a memo, one decimal line each, as its
// new last lines, scrolled into view.
//
// The lines are gathered and go into the memo in one insertion when the listing ends,
// also when the conversion stops with a failure. The conversion holds the
// user-interface thread from its first value to its last, so nothing can see or paint
// the memo in between; but a memo takes each insertion as an edit of its own, which
// for 5000 lines costs about 18 µs a line against well under 1 µs in one go.
class TMemoListing {
public:
    explicit TMemoListing(QPlainTextEdit& memo);
    ~TMemoListing();
    TMemoListing(const TMemoListing&) = delete;
    TMemoListing& operator=(const TMemoListing&) = delete;

    // The sink to hand to the core; it must not outlive this listing.
    TValueSink Sink();

private:
    void Show() noexcept;

    QPlainTextEdit& memo_;
    QString pending_;
};
