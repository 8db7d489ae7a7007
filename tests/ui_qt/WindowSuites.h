#pragma once

#include <QObject>

#include <memory>
#include <vector>

// One object of each of the window's QtTest suites, in the order they run. Made at
// configure time from the list of suites in this folder's CMakeLists.txt.
std::vector<std::unique_ptr<QObject>> MakeWindowSuites();
