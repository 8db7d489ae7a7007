#include "ui/qt/OpenDialog.h"

#include "ui/qt/DialogPlacement.h"
#include "ui/qt/LetGoOfInput.h"
#include "ui/qt/StaleKeyFilter.h"
#include "ui/qt/WindowTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QScreen>

namespace {

QSize DecorationSize(const QWidget& window)
{
    return window.frameGeometry().size() - window.geometry().size();
}

} // namespace

TOpenDialog::TOpenDialog(QWidget* parent)
    : QWidget(parent)
{
    // A component, not a part of the window's face: hidden before the window is
    // shown, it stays hidden when the window is.
    hide();
}

bool TOpenDialog::Execute()
{
    QFileDialog& dialog = Dialog();
    const QPointer<QWidget> previouslyActive =
            QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : window();
    PrepareOpening(dialog);
    PlaceOnScreen(dialog);
    bool confirmed = false;
    {
        // The path it opens with is confirmed by one Return, which must be one the user
        // gave after seeing it.
        const TStaleKeyFilter staleKeys(dialog);
        confirmed = dialog.exec() == QDialog::Accepted;
    }
    readOnly_ = readOnlyBox_->isChecked();
    // The name field's completion list can outlive the dialog on a slow machine and
    // would then take the next click on the window for itself.
    LetGoOfInput();
    if (previouslyActive != nullptr)
        previouslyActive->activateWindow();
    if (!confirmed)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    confirmedPath_ = chosen.constFirst();
    return true;
}

QString TOpenDialog::FileName() const
{
    return confirmedPath_;
}

QFileDialog& TOpenDialog::Dialog()
{
    if (dialog_ != nullptr)
        return *dialog_;
    // A child of the component, so a dialog of the window: modal over it, and gone
    // with it.
    dialog_ = new QFileDialog(this);
    dialog_->setOption(QFileDialog::DontUseNativeDialog);
    dialog_->setOption(QFileDialog::DontConfirmOverwrite);
    dialog_->setAcceptMode(QFileDialog::AcceptOpen);
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->setWindowModality(Qt::ApplicationModal);

    readOnlyBox_ = new QCheckBox(WindowTexts::ReadOnlyBox(QLocale::system()), dialog_);
    readOnlyBox_->setObjectName(QStringLiteral("readOnlyCheckBox"));
    if (auto* grid = qobject_cast<QGridLayout*>(dialog_->layout()))
        grid->addWidget(readOnlyBox_, grid->rowCount(), 1);
    return *dialog_;
}

void TOpenDialog::PrepareOpening(QFileDialog& dialog)
{
    readOnlyBox_->setChecked(readOnly_);
    if (!confirmedPath_.isEmpty()) {
        // Also replaces a name typed before an earlier cancel. Selected, the name gives
        // way to one the user types.
        dialog.selectFile(confirmedPath_);
        if (auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            nameField->selectAll();
        return;
    }
    // Qt keeps a name typed before a cancel, and the folder last visited by any file
    // dialog of the process; with no path confirmed yet the dialog opens empty where
    // the program was started. Qt offers no call that empties the name field.
    dialog.setDirectory(QDir::currentPath());
    if (auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        nameField->clear();
}

void TOpenDialog::PlaceOnScreen(QFileDialog& dialog)
{
    if (!dialog.testAttribute(Qt::WA_Resized))
        dialog.adjustSize();
    dialog.move(DialogTopLeft(window()->screen()->geometry(), dialog.size(),
                              dialog.frameGeometry().size(), DecorationSize(*window())));
}
