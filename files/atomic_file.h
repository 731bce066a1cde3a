// A file that a reader sees whole or not at all: under its final name there
// is only ever the old content or the complete new one.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// What went wrong, and with which file; what() is "'path': reason".
class FileError : public std::runtime_error {
public:
    FileError(const std::string& path, const std::string& reason)
        : std::runtime_error("'" + path + "': " + reason), Path(path), Reason(reason)
    {
    }
    std::string Path, Reason;
};

// Writes `content` to a new temporary file in the folder of `path`, flushes
// it to the disk and renames it over `path` (a device or pipe is written in
// place, as TStreamedFile does). On any failure the old file, if any, stays
// as it was, no temporary file is left behind, and FileError carries `verb`
// and the system's reason ("cannot save: No space left on device"). A new
// file gets the permissions the umask allows of read and write.
void WriteFileAtomically(const std::string& path, std::string_view content, const std::string& verb = "cannot write");
