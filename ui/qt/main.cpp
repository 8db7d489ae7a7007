/*
 * Shows the main window; the application object must exist before it.
 */
#include "ui/qt/Application.h"
#include "ui/qt/Unit1.h"

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    TForm1 form1;
    form1.show();
    return app.exec();
}
