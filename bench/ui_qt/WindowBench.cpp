// Times the conversion command's two listing halves (reading with listing into Memo1,
// writing with listing) for value lists of 1000, 2500 and 5000 values on the offscreen
// platform, the dialogs answered and the pause left out, and the peak memory. The
// window is built as the program's main builds it. The start-up of the program itself
// is measured on a real X server by bench/ui_qt/startup.py.
//   octets_ui_qt_bench [repetitions]

#include "bench/ListingHalves.h"
#include "ui/Form1FrontEnd.h"
#include "ui/qt/Application.h"
#include "ui/qt/Unit1.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

long PeakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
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
    TForm1FrontEnd frontEnd(form1);
    // Qt draws by itself; the window paints between runs, as it would.
    TimeListingHalves(
            frontEnd, QFile::encodeName(folder.path()).toStdString(), repetitions, [] {},
            [] { QCoreApplication::processEvents(); });
    std::printf("peak memory with 5000 lines listed: %.1f MB\n",
                static_cast<double>(PeakMemoryKiB()) / 1024.0);
    return 0;
}
