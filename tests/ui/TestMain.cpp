// Runs the window's test suites on the program's own application object, so that its
// error display, title and translations are the real ones.
//   octets_window_tests [Suite [QtTest arguments...]]

#include "Application.h"
#include "ApplicationTitleTest.h"
#include "ConversionCommandTest.h"
#include "ErrorDisplayTest.h"
#include "MainWindowTest.h"

#include <QTest>

#include <memory>
#include <vector>

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    QString only;
    if (arguments.size() > 1 && !arguments.at(1).startsWith(u'-')) {
        only = arguments.at(1);
        arguments.removeAt(1);
    }

    std::vector<std::unique_ptr<QObject>> suites;
    suites.push_back(std::make_unique<ApplicationTitleTest>());
    suites.push_back(std::make_unique<MainWindowTest>());
    suites.push_back(std::make_unique<ErrorDisplayTest>());
    suites.push_back(std::make_unique<ConversionCommandTest>());

    int failures = 0;
    for (const auto& suite : suites) {
        if (only.isEmpty() || only == QString::fromLatin1(suite->metaObject()->className()))
            failures += QTest::qExec(suite.get(), arguments);
    }
    return failures == 0 ? 0 : 1;
}
