#pragma once

#include "ui/qt/Unit1.h"

#include <QObject>

#include <memory>

// The common set-up of the window's test suites: each test function gets a fresh main
// window, shown and active, as the program's start-up leaves it.
class TWindowTest : public QObject {
    Q_OBJECT

protected slots:
    void init();
    void cleanup();

protected:
    std::unique_ptr<TForm1> form_;
};
