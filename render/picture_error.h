// A picture that could not be written.
#pragma once

#include <stdexcept>
#include <string>

// The message names the file and the reason.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
