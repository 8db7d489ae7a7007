#pragma once

#include "ui/qt/OpenDialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

// The main window, built from its description Unit1.ui. Its button converts a value
// list into a byte image, listing the values in Memo1.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QPlainTextEdit* Memo3 = nullptr;

private slots:
    void Button1Click();
};
