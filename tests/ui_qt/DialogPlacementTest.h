#pragma once

#include <QObject>

// Where the file dialog's frame goes, from what Qt knows of the dialog and the window.
class TDialogPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void centredAndAThirdDown_data();
    void centredAndAThirdDown();
};
