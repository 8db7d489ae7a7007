/*
 * Splits each run of the conversion command into a reading and a writing half and prints the
 * median of both for each list length. Every run hands a fresh front end to RunConversionCommand,
 * which gets its paths, Memo1 and the pause through it. The moment stamped in Pause ends the first
 * half and starts the second, so the figures hold only if the command pauses once, between reading
 * and writing.
 */
#include "bench/ListingHalves.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

void WriteValueList(const std::filesystem::path& path, int count)
{
    std::ofstream file(path, std::ios::binary);
    // Ten values go on a line, each below 1000: index 27 gives 999, and index 28 gives 1036,
    // written as 36.
    for (int i = 0; i < count; ++i)
        file << (i * 37) % 1000 << (i % 10 == 9 ? '\n' : ' ');
    file << '\n';
    // A failed open shows here too, because writing to an unopened stream leaves it in a failed
    // state.
    if (!file)
        throw std::runtime_error("cannot write the value list");
}

// The window's own front end, with the dialogs answered from a script and the pause
// marking the line between the two halves instead of waiting.
class TTimingFrontEnd : public TCommandFrontEnd {
public:
    TTimingFrontEnd(TCommandFrontEnd& form1, const std::function<void()>& drawNow,
                    std::filesystem::path input, std::filesystem::path output)
        : form1_(form1)
        , drawNow_(drawNow)
        , answers_{std::move(input), std::move(output)}
    {
    }

    std::optional<std::filesystem::path> ExecuteOpenDialog1() override
    {
        // The first call gets the list and the second the image. There are two answers, so an
        // object serves one run and must not be asked a third time.
        return answers_[answered_++];
    }
    void ClearMemo1() override { form1_.ClearMemo1(); }
    void AddLinesToMemo1(const std::string& lines) override { form1_.AddLinesToMemo1(lines); }
    void Pause(std::chrono::milliseconds) override
    {
        // Drawing comes before the stamp, so its cost counts towards reading.
        drawNow_();
        pausedAt = Clock::now();
    }
    void DrawWindowAgain() noexcept override { form1_.DrawWindowAgain(); }
    void ShowFailure(std::string_view text) noexcept override
    {
        std::fprintf(stderr, "failure: %.*s\n", static_cast<int>(text.size()), text.data());
        // Ending the process here keeps a failed conversion from being counted as a timing.
        std::exit(1);
    }

    Clock::time_point pausedAt;

private:
    TCommandFrontEnd& form1_;
    // Held by reference, so the caller's function must outlive this object.
    const std::function<void()>& drawNow_;
    std::filesystem::path answers_[2];
    int answered_ = 0;
};

} // namespace

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // An even count takes the upper of the two middle values: of four, index 2, the third
    // smallest.
    return values[values.size() / 2];
}

void TimeListingHalves(TCommandFrontEnd& form1, const std::filesystem::path& folder,
                       int repetitions, const std::function<void()>& drawNow,
                       const std::function<void()>& betweenRuns)
{
    std::printf("%-8s %18s %18s %16s\n", "values", "reading (ms)", "writing (ms)",
                "per value (us)");
    for (const int count : {1000, 2500, 5000}) {
        const std::filesystem::path input = folder / ("list-" + std::to_string(count) + ".txt");
        const std::filesystem::path output = folder / "image.bin";
        WriteValueList(input, count);
        std::vector<double> reading;
        std::vector<double> writing;
        for (int run = 0; run < repetitions; ++run) {
            TTimingFrontEnd frontEnd(form1, drawNow, input, output);
            const auto start = Clock::now();
            RunConversionCommand(frontEnd);
            drawNow();
            const auto written = Clock::now();
            reading.push_back(Milliseconds(frontEnd.pausedAt - start));
            writing.push_back(Milliseconds(written - frontEnd.pausedAt));
            betweenRuns();
        }
        const double readMs = Median(reading);
        const double writeMs = Median(writing);
        // Milliseconds times 1000 over the count gives microseconds per value: 5 ms for 2500
        // values is 2 us.
        std::printf("%-8d %18.2f %18.2f %7.2f / %6.2f\n", count, readMs, writeMs,
                    1000.0 * readMs / count, 1000.0 * writeMs / count);
    }
}
