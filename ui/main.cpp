/*
 * Builds the application object, then returns its Run result as exit status.
 */
#include "Application.h"

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    return application.Run();
}
