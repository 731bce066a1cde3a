// The desktop program: the main menu, from which the trajectory window opens.
#include <cstdio>

#include <QFileInfo>

#include "gui/application.h"
#include "gui/display_check.h"
#include "gui/program.h"
#include "gui/unit1.h"

int main(int argc, char** argv)
{
    if (const auto reason = NoDisplayReason(argc, argv)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName()),
                     reason->c_str());
        return 1;
    }
    TApplication app(argc, argv);
    TProgramWindows windows;
    Form1->show();
    return app.exec();
}
