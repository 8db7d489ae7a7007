#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <string_view>

// Shows `text` (UTF-8, ErrorBoxText's) in a modal error box captioned `caption`, with the
// critical icon and one OK button, and returns when the user has closed it. Any mouse
// or keyboard grab and any open popup are let go first; no key that went down before the
// box was on the screen acts on it (see TStaleKeyFilter); the window that was active gets
// the focus back afterwards. While one box is open, a further failure shows no second
// box on top of it: its text is written to the standard error output instead.
void ShowFailure(const QString& caption, std::string_view text) noexcept;

// Shows `failure` the same way, with its TFailureText.
void ShowFailure(const QString& caption, const std::exception_ptr& failure) noexcept;

// Runs `action`, the body of an event handler, and shows any failure that leaves it in
// the error box, captioned with the application's name. A handler Qt calls goes through
// here, since an exception must not unwind through Qt's own frames. Button1Click does
// not need it: the conversion command shows its own failures.
void RunGuarded(const std::function<void()>& action) noexcept;
