// The desktop program: the main menu, from which the trajectory window opens.
#include "app/application.h"
#include "app/program.h"
#include "app/unit1.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TProgramWindows windows;
    Form1->show();
    return app.exec();
}
