// The one error every file writer of the program throws.
#pragma once

#include <stdexcept>
#include <string>

// What went wrong, and with which file; what() is "'path': reason".
class FileError : public std::runtime_error {
public:
    FileError(const std::string& path, const std::string& reason)
        : std::runtime_error("'" + path + "': " + reason), Path(path), Reason(reason)
    {}
    std::string Path, Reason;
};
