#pragma once

#include <QApplication>
#include <QString>
#include <QTranslator>

// The application's title made from the program file's path by the rule both front
// ends share (ApplicationTitleFrom), with Qt's lower case.
QString ApplicationTitle(const QString& programPath);

// The program's application object: its title (also the application name, and the
// caption of the error box), its icon, Qt's own translations for the user's language,
// and the last net for failures that escape an event handler.
class TApplication : public QApplication {
    Q_OBJECT

public:
    // Takes the command line as main receives it, but hands Qt only the program's name:
    // the program takes no arguments, and Qt would act on options of its own
    // (-qwindowtitle, -qwindowgeometry, -style ...).
    TApplication(int& argc, char** argv);

    // The last net for a failure that escapes an event handler without RunGuarded
    // (ErrorDisplay.h).
    bool notify(QObject* receiver, QEvent* event) override;

private:
    QTranslator qtTranslator_;
};
