// Times the Win32 window under Wine or Windows: the conversion command's two listing
// halves (reading while listing into Memo1, then writing while listing) for value lists
// of 1000, 2500 and 5000 values, the dialogs answered and the pause left out; the
// start-up of a fresh process to a shown Form1; and the peak memory of both.
//   WindowBench.exe [repetitions]

#include "bench/ListingHalves.h"
#include "ui/Form1FrontEnd.h"
#include "ui/windows/Application.h"
#include "ui/windows/Unit1.h"

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const wchar_t startUpChild[] = L"--start-up-child";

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

// The child: start up as the program does, and say when the window is on screen.
int StartUpChild(HINSTANCE instance)
{
    TApplication application(instance);
    TForm1 form1(application.FormOwner());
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
    TForm1 form1(application.FormOwner());
    ShowWindow(form1.Handle(), SW_SHOWNORMAL);
    form1.PaintNow();
    const std::filesystem::path folder = std::filesystem::temp_directory_path()
            / ("octets-bench-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    TForm1FrontEnd frontEnd(form1);
    // The window is drawn only when asked: at the pause, as the program does, and once
    // the image is written.
    TimeListingHalves(
            frontEnd, folder, repetitions, [&form1] { form1.PaintNow(); }, [] {});
    std::printf("peak memory of the listing process: %.1f MiB\n",
                PeakMemoryMiB(GetCurrentProcess()));
    std::filesystem::remove_all(folder);
    TimeStartUp(repetitions);
    return 0;
}
