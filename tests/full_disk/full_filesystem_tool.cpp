// The full file system for the Python module's tests, one step a call:
//
//     full_filesystem_tool mount              prints the folder; status 77 where mounting is not allowed
//     full_filesystem_tool fill FOLDER blocks|inodes
//     full_filesystem_tool unmount FOLDER
#include <cstdio>
#include <stdexcept>
#include <string>

#include "tests/full_disk/full_filesystem.h"

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "mount" && argc == 2) {
            std::string folder, whyNot;
            if (!MountSmallFilesystem(folder, whyNot)) {
                std::fprintf(stderr, "%s\n", whyNot.c_str());
                return 77;
            }
            std::printf("%s\n", folder.c_str());
            return 0;
        }
        const std::string fill = argc == 4 ? argv[3] : "";
        if (command == "fill" && (fill == "blocks" || fill == "inodes")) {
            FillUp(argv[2], fill == "blocks" ? TFill::Blocks : TFill::Inodes);
            return 0;
        }
        if (command == "unmount" && argc == 3) {
            UnmountSmallFilesystem(argv[2]);
            return 0;
        }
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "full_filesystem_tool: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: full_filesystem_tool mount | fill FOLDER blocks|inodes | unmount FOLDER\n");
    return 2;
}
