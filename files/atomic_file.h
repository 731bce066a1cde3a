// A file that a reader sees whole or not at all: under its final name there
// is only ever the old content or the complete new one.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "files/file_error.h"

// Writes `content` to a new temporary file in the folder of `path`, flushes
// it to the disk and renames it over `path` (a device or pipe is written in
// place, as TStreamedFile does; a symbolic link that leads to no file is
// refused). On any failure the old file, if any, stays
// as it was, no temporary file is left behind, and FileError carries `verb`
// and the system's reason ("cannot save: No space left on device"). A new
// file gets the permissions the umask allows of read and write.
void WriteFileAtomically(const std::string& path, std::string_view content, const std::string& verb = "cannot write");

struct TFileContent {
    std::string Path;
    std::string_view Content;
};

// Files that belong together, such as a table and its companion, each
// written as WriteFileAtomically does. Every one is complete on the disk
// before the first is renamed into place, so that a failure in writing any
// of them (a full disk) leaves every old file as it was, and the renames
// are made together (files/joint_commit.h); FileError names the file that
// failed.
void WriteFilesAtomically(std::span<const TFileContent> files, const std::string& verb = "cannot write");
