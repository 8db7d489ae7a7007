// Runs the window's test suites on the program's own application object, so that its
// error display, title and translations are the real ones.
//   octets_ui_qt_tests [TSuite [QtTest arguments...]]

#include "tests/ui_qt/WindowSuites.h"
#include "ui/qt/Application.h"

#include <QTest>

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    // Read from argv itself: the application object is given only the program's name.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QString only;
    if (arguments.size() > 1 && !arguments.at(1).startsWith(u'-')) {
        only = arguments.at(1);
        arguments.removeAt(1);
    }

    int failures = 0;
    for (const auto& suite : MakeWindowSuites()) {
        if (only.isEmpty() || only == QString::fromLatin1(suite->metaObject()->className()))
            failures += QTest::qExec(suite.get(), arguments);
    }
    return failures == 0 ? 0 : 1;
}
