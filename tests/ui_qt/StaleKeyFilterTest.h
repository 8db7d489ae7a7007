#pragma once

#include <QObject>

// Which keys a dialog's stale-key filter lets through, on key events made with the
// codes and times an X server gives, before and after the dialog is on the screen.
class TStaleKeyFilterTest : public QObject {
    Q_OBJECT

private slots:
    void onlyKeysPressedOnceOnScreenType_data();
    void onlyKeysPressedOnceOnScreenType();
};
