#include "ui/ConversionCommand.h"

#include "core/ByteImage.h"
#include "core/ValueList.h"
#include "ui/FailureText.h"
#include "ui/SharedTexts.h"
#include "ui/WorkBesideWindow.h"

namespace {

// One half of the command's listing. The lines go into Memo1 in one insertion when the
// half ends, also when the conversion stops with a failure, so that the error box
// finds them there. The values come on the thread that reads or writes the file,
// which may not touch the window, and a memo takes each insertion as an edit of its
// own, which for 5000 lines costs far more than one insertion of them all.
class TListingHalf {
public:
    explicit TListingHalf(TCommandFrontEnd& frontEnd)
        : frontEnd_(frontEnd)
    {
    }
    ~TListingHalf() { Show(); }
    TListingHalf(const TListingHalf&) = delete;
    TListingHalf& operator=(const TListingHalf&) = delete;

    // The sink to hand to the core; it must not outlive this half.
    TValueSink Sink()
    {
        return [this](std::uint8_t value) { text_.Add(value); };
    }

    // Hands the lines gathered so far to Memo1. Out of memory on the way, the lines
    // are dropped: the conversion's own outcome, shown by the error display, matters
    // more than the listing.
    void Show() noexcept
    {
        if (text_.Empty())
            return;
        try {
            frontEnd_.AddLinesToMemo1(text_.Lines());
        } catch (...) {
        }
        text_.Clear();
    }

private:
    TCommandFrontEnd& frontEnd_;
    TListingText text_;
};

void RunSteps(TCommandFrontEnd& frontEnd)
{
    const std::optional<std::filesystem::path> input = frontEnd.ExecuteOpenDialog1();
    if (!input)
        return;
    frontEnd.ClearMemo1();
    TValueBuffer buffer;
    {
        TListingHalf listing(frontEnd);
        const TValueSink sink = listing.Sink();
        RunBesideWindow(frontEnd, [&] { ReadValueList(*input, buffer, sink); });
    }

    frontEnd.Pause(ListingPause);

    frontEnd.ClearMemo1();
    const std::optional<std::filesystem::path> output = frontEnd.ExecuteOpenDialog1();
    if (!output)
        return;
    TListingHalf listing(frontEnd);
    const TValueSink sink = listing.Sink();
    RunBesideWindow(frontEnd, [&] { WriteByteImage(*output, buffer, sink); });
}

} // namespace

void RunConversionCommand(TCommandFrontEnd& frontEnd) noexcept
{
    try {
        RunSteps(frontEnd);
    } catch (...) {
        const TFailureText text(std::current_exception());
        frontEnd.ShowFailure(text.View());
    }
}
