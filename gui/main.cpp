// The desktop program: the main menu, from which the trajectory window opens.
#include "gui/application.h"
#include "gui/program.h"
#include "gui/unit1.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TProgramWindows windows;
    Form1->show();
    return app.exec();
}
