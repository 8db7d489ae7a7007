#include "Unit1.h"

#include "BlockingPause.h"
#include "ByteImage.h"
#include "DesignFont.h"
#include "ErrorDisplay.h"
#include "MemoListing.h"
#include "OuterFrame.h"
#include "ValueList.h"
#include "WindowTexts.h"
#include "ui_Unit1.h"

#include <QFile>

#include <chrono>
#include <string>

namespace {

// How long the values read stay listed before the output file is asked for.
constexpr std::chrono::milliseconds ListingPause{2500};

std::string FileSystemName(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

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

// Converts a value list into a byte image. A failure (a malformed value, a file that
// cannot be read or written) ends the run where it happens and is shown in the error
// box; Memo1 keeps what was listed until then.
void TForm1::Button1Click()
{
    RunGuarded([this] {
        if (!OpenDialog1->Execute())
            return;
        Memo1->clear();
        TValueBuffer buffer;
        {
            TMemoListing listing(*Memo1);
            ReadValueList(FileSystemName(OpenDialog1->FileName()), buffer, listing.Sink());
        }

        BlockingPause(*this, ListingPause);

        Memo1->clear();
        if (!OpenDialog1->Execute())
            return;
        TMemoListing listing(*Memo1);
        WriteByteImage(FileSystemName(OpenDialog1->FileName()), buffer, listing.Sink());
    });
}
