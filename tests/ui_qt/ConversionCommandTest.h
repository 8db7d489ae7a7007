/*
 * Declares a window test class whose private slots Qt Test finds and runs by itself, each slot
 * ending in _data supplying the rows of the slot it is named after. init and cleanup run around
 * every test function and again for every row of its table.
 */
#pragma once

#include "WindowTest.h"

#include <QTemporaryDir>

#include <memory>

class TConversionCommandTest : public TWindowTest {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void convertsAndListsBothHalves_data();
    void convertsAndListsBothHalves();
    void cancellingTheFirstChoiceChangesNothing();
    void cancellingTheSecondChoiceWritesNothing();
    void malformedValueStopsTheRun_data();
    void malformedValueStopsTheRun();
    void prefilledSecondChoiceWritesOverTheInput();
    void nextClickOpensWithLastConfirmedPath_data();
    void nextClickOpensWithLastConfirmedPath();
    void unwritableOutputIsShownAfterListing_data();
    void unwritableOutputIsShownAfterListing();
    void openDialogSettings();
    void readOnlyCheckBoxCarriesOver();
    void fileDialogKeepsNothingBetweenRuns();
    void fileDialogOpensEmptyInTheCurrentFolder_data();
    void fileDialogOpensEmptyInTheCurrentFolder();
    void secondRunStartsFromAnEmptyBuffer();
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

    /* Owned here: resetting or destroying it deletes the directory with all it holds, which is
       QTemporaryDir's default, so a test has to read its output files before that. */
    std::unique_ptr<QTemporaryDir> folder_;
};
