// Times the conversion command's two listing halves (reading with listing into Memo1,
// writing with listing) for value lists of 1000, 2500 and 5000 values on the offscreen
// platform, the dialogs answered and the pause left out, and the peak memory. The
// window is built as the program's main builds it. The start-up of the program itself
// is measured on a real X server by bench/ui_qt/startup.sh.
//   octets_window_bench [repetitions]

#include "Application.h"
#include "ConversionCommand.h"
#include "Form1FrontEnd.h"
#include "Unit1.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

long PeakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::filesystem::path WriteValueList(const QString& path, int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += QByteArray::number((i * 37) % 1000) + (i % 10 == 9 ? "\n" : " ");
    text += '\n';
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return QFile::encodeName(path).toStdString();
}

// The window's own front end, with the dialogs answered from a script and the pause
// marking the line between the two halves instead of waiting.
class TTimingFrontEnd : public TCommandFrontEnd {
public:
    TTimingFrontEnd(TForm1& form, std::filesystem::path input, std::filesystem::path output)
        : window_(form)
        , answers_{std::move(input), std::move(output)}
    {
    }

    std::optional<std::filesystem::path> ExecuteOpenDialog1() override
    {
        return answers_[answered_++];
    }
    void ClearMemo1() override { window_.ClearMemo1(); }
    void AddLinesToMemo1(const std::string& lines) override { window_.AddLinesToMemo1(lines); }
    void Pause(std::chrono::milliseconds) override { pausedAt = Clock::now(); }
    void ShowFailure(std::string_view text) noexcept override
    {
        std::fprintf(stderr, "failure: %.*s\n", static_cast<int>(text.size()), text.data());
        std::exit(1);
    }

    Clock::time_point pausedAt;

private:
    TForm1FrontEnd window_;
    std::filesystem::path answers_[2];
    int answered_ = 0;
};

void TimeListingHalves(TForm1& form1, const QTemporaryDir& folder, int repetitions)
{
    std::printf("%-8s %18s %18s %16s\n", "values", "reading (ms)", "writing (ms)",
                "per value (us)");
    for (const int count : {1000, 2500, 5000}) {
        const std::filesystem::path input =
                WriteValueList(folder.filePath(QStringLiteral("values.txt")), count);
        const std::filesystem::path output =
                QFile::encodeName(folder.filePath(QStringLiteral("image.bin"))).toStdString();
        std::vector<double> reading;
        std::vector<double> writing;
        for (int run = 0; run < repetitions; ++run) {
            TTimingFrontEnd frontEnd(form1, input, output);
            const auto start = Clock::now();
            RunConversionCommand(frontEnd);
            const auto written = Clock::now();
            reading.push_back(Milliseconds(frontEnd.pausedAt - start));
            writing.push_back(Milliseconds(written - frontEnd.pausedAt));
            QCoreApplication::processEvents(); // let the window paint between runs, as it would
        }
        const double readMs = Median(reading);
        const double writeMs = Median(writing);
        std::printf("%-8d %18.2f %18.2f %7.2f / %6.2f\n", count, readMs, writeMs,
                    1000.0 * readMs / count, 1000.0 * writeMs / count);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");

    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    TApplication application(argc, argv);
    TForm1 form1;
    form1.show();
    if (!QTest::qWaitForWindowExposed(&form1))
        return 1;
    // Where a click on the button leaves the focus.
    form1.Button1->setFocus(Qt::MouseFocusReason);
    QTemporaryDir folder;

    std::printf("Listing halves of the conversion command (median of %d runs, offscreen):\n",
                repetitions);
    TimeListingHalves(form1, folder, repetitions);
    std::printf("peak memory with 5000 lines listed: %.1f MB\n",
                static_cast<double>(PeakMemoryKiB()) / 1024.0);
    return 0;
}
