/*
 * Declares Qt Test slots about the display of failures, run in this order; a `_data` slot supplies
 * the rows of its namesake.
 */
#pragma once

#include "tests/ui_qt/WindowTest.h"

class TErrorDisplayTest : public TWindowTest {
    Q_OBJECT

private slots:
    void failureShownOnceAndWindowCarriesOn_data();
    void failureShownOnceAndWindowCarriesOn();
    void secondFailureWhileBoxOpenStacksNoBox();
    void returnHeldSinceBeforeTheBoxLeavesItOpen();
    void boxStaysOnScreenAndGivesItsMessageExactly_data();
    void boxStaysOnScreenAndGivesItsMessageExactly();
};
