#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QFileDialog;

// The program's one file-open dialog, a component of the window that is never shown
// itself. It holds what carries over from one opening to the next, the full path last
// confirmed with OK and the state of the read-only check box (which the program does
// not use), and shows Qt's own widget-based dialog, so that it behaves the same on
// every desktop. That dialog accepts the names of files that do not exist and asks no
// questions. Building it costs more than the whole window, so it is built the first
// time it is shown rather than at start-up.
class TOpenDialog : public QWidget {
    Q_OBJECT

public:
    explicit TOpenDialog(QWidget* parent = nullptr);

    // Shows the dialog, application-modal, pre-filled with the path last confirmed (or
    // empty in the current folder when none was), centred across the screen and one
    // third of the way down it. When it closes, any popup it left is closed and the
    // window that was active before is active again. Returns true when the user
    // confirmed a file, whose full path FileName() then gives; on cancel, false, and
    // FileName() is unchanged.
    bool Execute();

    QString FileName() const;

private:
    QFileDialog& Dialog();
    void PrepareOpening(QFileDialog& dialog);
    void PlaceOnScreen(QFileDialog& dialog);

    QString confirmedPath_;
    bool readOnly_ = false;
    QPointer<QFileDialog> dialog_;
    QPointer<QCheckBox> readOnlyBox_;
};
