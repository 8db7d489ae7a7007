#include "ui/qt/Application.h"

#include "ui/SharedTexts.h"
#include "ui/qt/ApplicationIcon.h"
#include "ui/qt/ErrorDisplay.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>

#include <csignal>

namespace {

// Qt keeps a reference to the count and the array for the application's whole life.
int programNameOnlyCount = 1;
char* programNameOnly[] = {nullptr, nullptr};

int& OnlyProgramName(char* const* argv)
{
    programNameOnly[0] = argv[0];
    return programNameOnlyCount;
}

std::u16string QtLowerCase(std::u16string_view text)
{
    return QStringView(text.data(), static_cast<qsizetype>(text.size()))
            .toString()
            .toLower()
            .toStdU16String();
}

} // namespace

QString ApplicationTitle(const QString& programPath)
{
    return QString::fromStdU16String(
            ApplicationTitleFrom(programPath.toStdU16String(), QtLowerCase));
}

TApplication::TApplication([[maybe_unused]] int& argc, char** argv)
    : QApplication(OnlyProgramName(argv), programNameOnly)
{
    // Qt's file dialog keeps its history and last folder in a settings file of Qt's
    // own, read back on the next run; the program keeps nothing between runs, so such
    // settings are sent where they can be neither written nor read.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    // A write past the file size limit, or into a pipe whose reader has gone, would
    // otherwise end the program by a signal, silently and with a hidden temporary
    // file left behind; ignored, the write fails and the error box says why.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    // The display name stays unset: Qt would append it to every window's caption.
    setApplicationName(ApplicationTitle(applicationFilePath()));
    setWindowIcon(LoadMainIcon());
    // The file dialog and the message box's button speak the user's language.
    if (qtTranslator_.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&qtTranslator_);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowFailure(applicationName(), std::current_exception());
        return false;
    }
}
