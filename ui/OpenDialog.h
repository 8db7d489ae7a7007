#pragma once

#include <QFileDialog>

// The program's one file-open dialog, Qt's own widget-based one so that it behaves the
// same on every desktop. It accepts the names of files that do not exist, asks no
// questions, and remembers the full path last confirmed with OK for the next opening.
// It carries a read-only check box that the program does not use.
class TOpenDialog : public QFileDialog {
    Q_OBJECT

public:
    explicit TOpenDialog(QWidget* parent = nullptr);

    // Shows the dialog, application-modal, pre-filled with the path last confirmed,
    // centred across the screen and one third of the way down it. Returns true when the
    // user confirmed a file, whose full path FileName() then gives; on cancel, false,
    // and FileName() is unchanged.
    bool Execute();

    QString FileName() const;

private:
    void PlaceOnScreen();

    QString confirmedPath_;
};
