#pragma once

#include <exception>
#include <string>
#include <string_view>

// The text the error box shows for a failure, made where memory may already have run
// out: ErrorBoxText's text, or OutOfMemoryBoxText when making that text fails too. Every
// error display goes through here, so that a failure is always shown with some text.
class TFailureText {
public:
    // How the text is made: ErrorBoxText, or a stand-in that fails in a test.
    using TMaker = std::string (*)(const std::exception_ptr&);

    explicit TFailureText(const std::exception_ptr& failure) noexcept;
    TFailureText(const std::exception_ptr& failure, TMaker make) noexcept;

    // Valid as long as this object is.
    std::string_view View() const noexcept;

private:
    std::string text_;
    bool made_ = false;
};
