// The one error every file writer of the program throws.
#pragma once

#include <stdexcept>
#include <string>

// What went wrong, and with which file; what() is "'path': reason".
class FileError : public std::runtime_error {
public:
    FileError(const std::string& path, const std::string& reason, int code = 0)
        : std::runtime_error("'" + path + "': " + reason), Path(path), Reason(reason), Code(code)
    {}
    std::string Path, Reason;
    int Code;  // the system's errno for the reason, 0 when the reason is not the system's
};
