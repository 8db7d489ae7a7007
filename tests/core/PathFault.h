#pragma once

#include "tests/core/TestFiles.h"

#include <functional>
#include <optional>
#include <string>

// In the unnamed namespace of the test file, as every table row, beside its PrintTo
// (TableRows.h).
namespace {

// A path the reader or the writer cannot use, made in a test's folder, and the reason
// the error message gives.
struct TPathFault {
    const char* name;
    std::function<std::string(const TTempFolder&)> prepare; // returns the path to use
    std::string reason;
    std::optional<TPlatformFeature> needs = std::nullopt;
    // How the message shows the path, where that is not the path itself.
    std::function<std::string(const TTempFolder&)> shownPath{};
};

} // namespace
