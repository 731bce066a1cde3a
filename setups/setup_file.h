// Set-ups in files: read whole or refused, saved so that an old file is
// replaced only by a complete new one.
#pragma once

#include <string>

#include "setups/setup.h"

// The reason names the file: "'path': reason".
class SetupFileError : public SetupError {
public:
    SetupFileError(const std::string& path, const std::string& reason)
        : SetupError("'" + path + "': " + reason), Path(path), Reason(reason)
    {}
    std::string Path, Reason;
};

// Refuses what is not a regular file, is larger than MaxSetupBytes, cannot
// be read, does not hold a sound set-up (ParseSetup), or keeps changing
// while it is read (the set-up is then one version of the file, never a
// mix of two).
TSetup ReadSetupFile(const std::string& path);

// Writes the set-up to a temporary file in the same folder, flushes it to
// the disk and renames it over `path`; on any failure the old file, if
// any, stays as it was and no temporary file is left behind.
void SaveSetupFile(const std::string& path, const TSetup& setup);
