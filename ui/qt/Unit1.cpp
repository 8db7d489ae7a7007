#include "ui/qt/Unit1.h"

#include "ui/ConversionCommand.h"
#include "ui/Form1FrontEnd.h"
#include "ui/qt/BusyCursor.h"
#include "ui/qt/DesignFont.h"
#include "ui/qt/OuterFrame.h"
#include "ui/qt/WindowTexts.h"
#include "ui_Unit1.h"

TForm1::TForm1(QWidget* parent)
    : QWidget(parent)
{
    // The generated description object is dropped once it has built the window: the
    // window keeps only its components.
    Ui::TForm1 description;
    description.setupUi(this);
    Memo1 = description.Memo1;
    OpenDialog1 = description.OpenDialog1;
    Button1 = description.Button1;
    Memo2 = description.Memo2;
    Memo3 = description.Memo3;

    Memo1->setAccessibleName(WindowTexts::Memo1Name());
    Memo2->setAccessibleName(WindowTexts::Memo2Name());
    Memo3->setAccessibleName(WindowTexts::Memo3Name());

    PinDesignFont(*this);
    PlaceOuterFrame(*this, property("outerFrame").toRect());
    Memo1->setFocus();
}

// Converts a value list into a byte image; the steps are the shared conversion command's.
void TForm1::Button1Click()
{
    const TNormalCursorAtEnd normalCursorAtEnd;
    TForm1FrontEnd frontEnd(*this);
    RunConversionCommand(frontEnd);
}
