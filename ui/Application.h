#pragma once

#include <QApplication>
#include <QTranslator>

#include <functional>

// The program's application object: its title (also the application name, and the
// caption of the error box), its icon, Qt's own translations for the user's language,
// and the error display for failures that leave the program's event handlers.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    // Creates the main window, shows it and runs the event loop until it is closed;
    // returns the exit code.
    int Run();

    // Runs `action`, the body of an event handler, and shows any failure that leaves
    // it in the error box. Every handler Qt calls goes through here, since an
    // exception must not unwind through Qt's own frames.
    static void RunGuarded(const std::function<void()>& action) noexcept;

    // The last net for a failure that escapes an event handler without RunGuarded.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    QTranslator qtTranslator;
};
