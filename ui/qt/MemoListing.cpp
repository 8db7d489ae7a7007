#include "MemoListing.h"

#include <QPlainTextEdit>
#include <QScrollBar>

TMemoListing::TMemoListing(QPlainTextEdit& memo)
    : memo_(memo)
{
}

TMemoListing::~TMemoListing()
{
    Show();
}

TValueSink TMemoListing::Sink()
{
    return [this](std::uint8_t value) {
        if (!pending_.isEmpty())
            pending_ += u'\n';
        pending_ += QString::number(value);
    };
}

void TMemoListing::Show() noexcept
{
    if (pending_.isEmpty())
        return;
    try {
        memo_.appendPlainText(pending_);
        pending_.clear();
        // Qt follows the end only when the view was already there.
        QScrollBar& scrollBar = *memo_.verticalScrollBar();
        scrollBar.setValue(scrollBar.maximum());
    } catch (...) {
        // Out of memory while showing the list: the conversion's own outcome, shown
        // by the caller, matters more than the listing.
    }
}
