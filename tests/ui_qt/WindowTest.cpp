#include "tests/ui_qt/WindowTest.h"

#include <QTest>

void TWindowTest::init()
{
    form_ = std::make_unique<TForm1>();
    form_->show();
    // Keys and focus checks need an active window.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TWindowTest::cleanup()
{
    form_.reset();
}
