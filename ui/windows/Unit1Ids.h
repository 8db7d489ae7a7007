#pragma once

// The ids of Form1's components, shared by the window description (Unit1.rc) and the
// code. Plain macros, since the resource compiler reads this file too.
#define IDC_MEMO1 101
#define IDC_BUTTON1 102
#define IDC_MEMO2 103
#define IDC_MEMO3 104
