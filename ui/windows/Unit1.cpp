#include "ui/windows/Unit1.h"

#include "ui/ConversionCommand.h"
#include "ui/Form1FrontEnd.h"
#include "ui/SharedTexts.h"
#include "ui/windows/AccessibleName.h"
#include "ui/windows/BusyCursor.h"
#include "ui/windows/Unit1Ids.h"
#include "ui/windows/WideText.h"

TForm1::TForm1(const TFormOwner& owner)
    : TForm(owner, L"TFORM1")
    , Memo1(Component(IDC_MEMO1))
    , OpenDialog1(owner.title)
    , Button1(Component(IDC_BUTTON1))
    , Memo2(Component(IDC_MEMO2))
    , Memo3(Component(IDC_MEMO3))
{
    // The handler keeps `this`, which stays valid because TForm cannot be copied.
    BindClick(IDC_BUTTON1, [this] { Button1Click(); });
    SetAccessibleName(Memo1, WideFromUtf8(Memo1AccessibleName));
    SetAccessibleName(Memo2, WideFromUtf8(Memo2AccessibleName));
    SetAccessibleName(Memo3, WideFromUtf8(Memo3AccessibleName));
}

// Converts a value list into a byte image; the steps are the shared conversion command's.
void TForm1::Button1Click()
{
    TForm1FrontEnd frontEnd(*this);
    RunConversionCommand(frontEnd);
    // The busy cursor of the run's end goes.
    ShowPointedCursor();
}
