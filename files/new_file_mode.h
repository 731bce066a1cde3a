// The permissions of a file the program makes.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

// Everything the process's umask allows of read and write, as a file made
// with open() would get; a temporary from mkstemp has 0600.
inline mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}
