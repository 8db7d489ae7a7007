#pragma once

#include <QString>

#include <exception>
#include <functional>

// The text the error box shows for `failure`: its message followed by a period, added
// even when the message already ends with one. A failure that carries no message of
// its own (not a std::exception) gets a generic French one.
QString FailureText(const std::exception_ptr& failure);

// Shows `failure` in a modal error box captioned `caption`, with the critical icon and
// one OK button, and returns when the user has closed it. Any mouse or keyboard grab
// and any open popup are let go first; the window that was active gets the focus back
// afterwards. While one box is open, a further failure shows no second box on top of
// it: it is written to the standard error output instead.
void ShowFailure(const QString& caption, const std::exception_ptr& failure) noexcept;

// Runs `action`, the body of an event handler, and shows any failure that leaves it in
// the error box, captioned with the application's name. Every handler Qt calls goes
// through here, since an exception must not unwind through Qt's own frames.
void RunGuarded(const std::function<void()>& action) noexcept;
