#pragma once

#include <windows.h>

#include <bitset>
#include <optional>

// Tells which input a window that has just come on screen must not act on: whatever
// went down before it was there. A key or mouse button pressed before it was shown
// and handed over late (Wine turns the X server's events into messages only when the
// program next looks at its queue), and the repeats and the release of one held down
// since then, are dropped; a key or button that goes down once the window is shown is
// the user's answer to it, and passes at once, with its repeats, characters and
// release. Mouse moves pass always.
class TEarlyInputFilter {
public:
    // The window came on screen at `time`, in GetTickCount's milliseconds, the clock of
    // message times; its first showing counts. Until then every key and button message
    // is dropped.
    void Shown(DWORD time);

    // True when `message`, about to be handled, is one to drop. Called for every message
    // in the order they are handled: a key's release passes only if its press did.
    bool Drops(const MSG& message);

private:
    bool Before(DWORD time) const;
    bool Press(UINT key, DWORD time, bool repeated);
    bool Release(UINT key);

    std::optional<DWORD> shownAt_;
    // The keys and buttons whose press went down since the window was shown, by
    // virtual-key code.
    std::bitset<256> pressedSinceShown_;
};
