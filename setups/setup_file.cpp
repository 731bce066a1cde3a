/*
 * Joins the set-up format to the disk: file and format failures both leave as SetupFileError,
 * which adds the path to the reason.
 */
#include "setups/setup_file.h"

#include "files/atomic_file.h"
#include "files/regular_file.h"

namespace {

std::string ReadAll(const std::string& path)
{
    try {
        return ReadRegularFile(path, MaxSetupBytes);
    } catch (const FileError& e) {
        throw SetupFileError(path, e.Reason);
    }
}

}  // namespace

TSetup ReadSetupFile(const std::string& path)
{
    const std::string text = ReadAll(path);
    try {
        return ParseSetup(text);
    } catch (const SetupError& e) {
        throw SetupFileError(path, e.what());
    }
}

void SaveSetupFile(const std::string& path, const TSetup& setup)
{
    std::string text;
    try {
        // The whole text is made before the file is touched, so a set-up that is refused leaves
        // the old file alone.
        text = SetupJson(setup);
    } catch (const SetupError& e) {
        throw SetupFileError(path, std::string("cannot save: ") + e.what());
    }

    try {
        WriteFileAtomically(path, text, "cannot save");
    } catch (const FileError& e) {
        throw SetupFileError(path, e.Reason);
    }
}
