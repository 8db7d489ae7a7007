#include "OpenDialog.h"

#include "WindowTexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QScreen>

namespace {

QSize DecorationSize(const QWidget& window)
{
    return window.frameGeometry().size() - window.geometry().size();
}

} // namespace

TOpenDialog::TOpenDialog(QWidget* parent)
    : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::AnyFile);
    setWindowModality(Qt::ApplicationModal);

    // Its state carries over between openings because the dialog lives as long as the
    // window that owns it.
    auto* readOnly = new QCheckBox(WindowTexts::ReadOnlyBox(), this);
    readOnly->setObjectName(QStringLiteral("readOnlyCheckBox"));
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(readOnly, grid->rowCount(), 1);
}

bool TOpenDialog::Execute()
{
    // Also clears a name typed before an earlier cancel.
    selectFile(confirmedPath_);
    PlaceOnScreen();
    if (exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty())
        return false;
    confirmedPath_ = chosen.constFirst();
    return true;
}

QString TOpenDialog::FileName() const
{
    return confirmedPath_;
}

void TOpenDialog::PlaceOnScreen()
{
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    // Before its first showing the dialog's own decoration is unknown; the window
    // manager frames its owner the same way.
    QSize decoration = DecorationSize(*this);
    if (decoration.isNull() && parentWidget() != nullptr)
        decoration = DecorationSize(*parentWidget()->window());
    const QSize outer = size() + decoration;
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
    const QRect area = screen->geometry();
    move(area.left() + (area.width() - outer.width()) / 2,
         area.top() + (area.height() - outer.height()) / 3);
}
