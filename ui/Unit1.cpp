#include "Unit1.h"

#include "Application.h"
#include "DesignFont.h"
#include "OuterFrame.h"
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

    PinDesignFont(*this);
    PlaceOuterFrame(*this, property("outerFrame").toRect());
    Memo1->setFocus();
}

void TForm1::Button1Click()
{
    TApplication::RunGuarded([] {});
}
