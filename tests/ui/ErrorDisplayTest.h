/*
 * Declares the Qt Test slots for the error box; init and cleanup run around each data row.
 */
#pragma once

#include <QObject>

#include "Unit1.h"

#include <memory>

class ErrorDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void failureShownOnceAndWindowCarriesOn_data();
    void failureShownOnceAndWindowCarriesOn();
    void secondFailureWhileBoxOpenStacksNoBox();

private:
    std::unique_ptr<TForm1> form;
};
