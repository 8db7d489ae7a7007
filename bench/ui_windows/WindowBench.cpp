// Times the Win32 window under Wine or Windows: the conversion command's two listing
// halves (reading while listing into Memo1, then writing while listing) for value lists
// of 1000, 2500 and 5000 values, the dialogs answered and the pause left out; the
// start-up of a fresh process to a shown Form1; and the peak memory of both.
//   WindowBench.exe [repetitions]

#include "Application.h"
#include "ConversionCommand.h"
#include "Form1FrontEnd.h"
#include "Unit1.h"

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const wchar_t startUpChild[] = L"--start-up-child";

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double PeakMemoryMiB(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(process, &counters, sizeof(counters));
    return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

// The one clock both processes read: QueryPerformanceCounter counts from the same origin
// in every process of the system.
double NowMilliseconds()
{
    LARGE_INTEGER count{};
    LARGE_INTEGER frequency{};
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void WriteValueList(const std::filesystem::path& path, int count)
{
    std::ofstream file(path, std::ios::binary);
    for (int i = 0; i < count; ++i)
        file << (i * 37) % 1000 << (i % 10 == 9 ? '\n' : ' ');
    file << '\n';
    if (!file)
        throw std::runtime_error("cannot write the value list");
}

// The window's own front end, with the dialogs answered from a script and the pause
// marking the line between the two halves instead of waiting.
class TTimingFrontEnd : public TCommandFrontEnd {
public:
    TTimingFrontEnd(TForm1& form, std::filesystem::path input, std::filesystem::path output)
        : window_(form)
        , form_(form)
        , answers_{std::move(input), std::move(output)}
    {
    }

    std::optional<std::filesystem::path> ExecuteOpenDialog1() override
    {
        return answers_[answered_++];
    }
    void ClearMemo1() override { window_.ClearMemo1(); }
    void AddLinesToMemo1(const std::string& lines) override { window_.AddLinesToMemo1(lines); }
    void Pause(std::chrono::milliseconds) override
    {
        form_.PaintNow();
        pausedAt = Clock::now();
    }
    void ShowFailure(std::string_view text) noexcept override
    {
        std::fprintf(stderr, "failure: %.*s\n", static_cast<int>(text.size()), text.data());
        std::exit(1);
    }

    Clock::time_point pausedAt;

private:
    TForm1FrontEnd window_;
    TForm1& form_;
    std::filesystem::path answers_[2];
    int answered_ = 0;
};

void TimeListingHalves(TForm1& form1, const std::filesystem::path& folder, int repetitions)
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
            TTimingFrontEnd frontEnd(form1, input, output);
            const auto start = Clock::now();
            RunConversionCommand(frontEnd);
            form1.PaintNow();
            const auto end = Clock::now();
            reading.push_back(Milliseconds(frontEnd.pausedAt - start));
            writing.push_back(Milliseconds(end - frontEnd.pausedAt));
        }
        const double readingMedian = Median(reading);
        const double writingMedian = Median(writing);
        std::printf("%-8d %18.2f %18.2f %16.2f\n", count, readingMedian, writingMedian,
                    (readingMedian + writingMedian) * 1000.0 / (2.0 * count));
    }
}

// The child: start up as the program does, and say when the window is on screen.
int StartUpChild(HINSTANCE instance)
{
    TApplication application(instance);
    TForm1 form1(instance);
    ShowWindow(form1.Handle(), SW_SHOWNORMAL);
    form1.PaintNow();
    std::printf("%.3f %.2f\n", NowMilliseconds(), PeakMemoryMiB(GetCurrentProcess()));
    return 0;
}

void TimeStartUp(int repetitions)
{
    std::vector<wchar_t> self(MAX_PATH * 4);
    GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    const std::wstring command = L"\"" + std::wstring(self.data()) + L"\" " + startUpChild;
    std::vector<double> startUp;
    double memory = 0;
    for (int run = 0; run < repetitions; ++run) {
        const double started = NowMilliseconds();
        FILE* child = _wpopen(command.c_str(), L"r");
        double shown = 0;
        if (child == nullptr || std::fscanf(child, "%lf %lf", &shown, &memory) != 2)
            throw std::runtime_error("the start-up child said nothing");
        _pclose(child);
        startUp.push_back(shown - started);
    }
    std::printf("start-up to a shown Form1: %.1f ms (median of %d), peak memory %.1f MiB\n",
                Median(startUp), repetitions, memory);
}

} // namespace

int main(int argc, char** argv)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (argc > 1 && std::string(argv[1]) == "--start-up-child")
        return StartUpChild(instance);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    TApplication application(instance);
    TForm1 form1(instance);
    ShowWindow(form1.Handle(), SW_SHOWNORMAL);
    form1.PaintNow();
    const std::filesystem::path folder = std::filesystem::temp_directory_path()
            / ("octets-bench-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    TimeListingHalves(form1, folder, repetitions);
    std::printf("peak memory of the listing process: %.1f MiB\n",
                PeakMemoryMiB(GetCurrentProcess()));
    std::filesystem::remove_all(folder);
    TimeStartUp(repetitions);
    return 0;
}
