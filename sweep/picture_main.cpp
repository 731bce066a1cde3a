// trajectories-sweep-picture: the picture of one figure of a gathered
// sweep, as PNG. A program of its own, so that trajectories-sweep, which
// runs once for every job, starts without the toolkit's libraries.
#include <cstdio>
#include <exception>
#include <filesystem>

#include <QGuiApplication>

#include "sweep/picture.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: trajectories-sweep-picture SWEEP_FOLDER FIGURE PNG\n");
        return 2;
    }
    // No display is needed; the toolkit wants a private runtime folder all
    // the same.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    char runtime[] = "/tmp/trajectories-sweep-XXXXXX";
    const bool ownRuntime = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && ::mkdtemp(runtime);
    if (ownRuntime) qputenv("XDG_RUNTIME_DIR", runtime);
    int status = 0;
    try {
        QGuiApplication app(argc, argv);  // fonts for the picture's texts
        WriteFigurePicture(GatherResults(argv[1]), argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trajectories-sweep: %s\n", e.what());
        status = 1;
    }
    if (ownRuntime) std::filesystem::remove_all(runtime);
    return status;
}
