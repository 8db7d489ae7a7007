#pragma once

// Takes out of the calling thread's queue, unhandled, every key, character and mouse
// message its windows have been given so far, the caption and frame's included. Input
// given while the program handled none (a pause) would otherwise reach whatever takes
// the focus next: a Return typed in the pause would confirm the dialog that follows it
// before the user has seen it.
void DiscardInput();
