#pragma once

#include "tests/ui_qt/WindowTest.h"

class TMainWindowTest : public TWindowTest {
    Q_OBJECT

private slots:
    void window();
    void wholeOnScreen_data();
    void wholeOnScreen();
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
};
