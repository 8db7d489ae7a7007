/*
 * Declares Qt Test slots for the title, icon and translations; the _data slot feeds rows to its
 * namesake.
 */
#pragma once

#include <QObject>

class TApplicationTitleTest : public QObject {
    Q_OBJECT

private slots:
    void titleOfProgramPath_data();
    void titleOfProgramPath();
    void applicationUsesTitleOfItsProgramFile();
    void qtSpeaksTheUsersLanguage();
};
