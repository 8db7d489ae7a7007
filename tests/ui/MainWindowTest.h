/*
 * Declares the Qt Test slots for the TForm1 window; init and cleanup run around each test.
 */
#pragma once

#include <QObject>

#include "Unit1.h"

#include <memory>

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window();
    /* Qt Test finds a table by its name: the test's own with _data added. */
    void components_data();
    void components();
    void firstFocusInMemo1();
    void tabMovesFocus_data();
    void tabMovesFocus();
    void memo1RefusesTypingButCopies();
    void memo2And3TakeLines_data();
    void memo2And3TakeLines();
    void buttonPress_data();
    void buttonPress();
    void smallWindowScrollsAndMovesNothing_data();
    void smallWindowScrollsAndMovesNothing();
    void closingEndsTheEventLoop();

private:
    std::unique_ptr<TForm1> form;
};
