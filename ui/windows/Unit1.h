#pragma once

#include "ui/windows/Form.h"
#include "ui/windows/OpenDialog.h"

// The main window, built from its description TFORM1 (Unit1.rc). Its button converts a
// value list into a byte image, listing the values in Memo1.
class TForm1 : public TForm {
public:
    explicit TForm1(const TFormOwner& owner);

    HWND Memo1 = nullptr;
    TOpenDialog OpenDialog1;
    HWND Button1 = nullptr;
    HWND Memo2 = nullptr;
    HWND Memo3 = nullptr;

private:
    void Button1Click();
};
