/*
 * Declares the tests that click through the conversion in the Qt window. Qt Test calls init() and
 * cleanup() around each test and data row, giving each its own temporary folder, which the private
 * helpers fill and from which they form paths.
 */
#pragma once

#include "tests/ui_qt/WindowTest.h"

#include <QTemporaryDir>

#include <memory>

class TForm1FrontEndTest : public TWindowTest {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void convertsAndListsBothHalves_data();
    void convertsAndListsBothHalves();
    void cancelledDialogGivesTheActivationBack();
    void malformedValueReachesTheErrorBox();
    void nextClickOpensWithLastConfirmedPath_data();
    void nextClickOpensWithLastConfirmedPath();
    void openDialogSettings();
    void readOnlyCheckBoxCarriesOver();
    void fileDialogKeepsNothingBetweenRuns();
    void fileDialogOpensEmptyInTheCurrentFolder_data();
    void fileDialogOpensEmptyInTheCurrentFolder();
    void completionListClosedAfterEveryDialog_data();
    void completionListClosedAfterEveryDialog();
    void readOnlyBoxSpeaksTheDesktopsLanguage_data();
    void readOnlyBoxSpeaksTheDesktopsLanguage();
    void pauseHoldsNoInput_data();
    void pauseHoldsNoInput();

private:
    QString PathOf(const QString& name) const;
    QString WriteInput(const QString& name, const QByteArray& content) const;
    void ClickButton1();

    /* Owns the folder, which is deleted with its files when cleanup() resets the pointer. */
    std::unique_ptr<QTemporaryDir> folder_;
};
