/*
 * Wraps the general file reading and writing for use on sweep folders, turning FileError into
 * SweepError, except in FirstLineOf, where a failed read gives an empty text.
 */
#include "sweep/files.h"

#include <filesystem>

#include "files/atomic_file.h"
#include "files/regular_file.h"
#include "sweep/plan.h"

std::string ReadFolderFile(const std::string& path, std::size_t limit)
{
    try {
        return ReadRegularFile(path, limit);
    } catch (const FileError& e) {
        throw SweepError(e.what());
    }
}

std::string ReadFolderFileIfThere(const std::string& path, std::size_t limit)
{
    std::error_code error;
    // symlink_status does not follow a link, so a dangling link counts as there and is refused by
    // ReadFolderFile instead of passing for an absent file.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return "";
    return ReadFolderFile(path, limit);
}

std::string FirstLineOf(const std::string& path, std::size_t bytes)
{
    try {
        const std::string start = ReadRegularFileStart(path, bytes);
        return start.substr(0, start.find('\n'));
    } catch (const FileError&) {
        return "";
    }
}

void WriteAtomically(const std::string& path, const std::string& content)
{
    try {
        WriteFileAtomically(path, content);
    } catch (const FileError& e) {
        throw SweepError(e.what());
    }
}
