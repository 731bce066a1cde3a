// The names of the program's temporaries beside the files it writes, and
// how the temporaries that a killed writer left are found and removed.
//
// A temporary is made unnamed where the file system allows (O_TMPFILE) and
// takes a name only when it must: to replace an existing file, to be named
// by a checkpoint, or where unnamed files cannot be made. A named one is
// NAME.trajectories-XXXXXX beside NAME (NAME cut short so that the whole
// stays within the file system's limit on a name), and its writer holds a
// lock on it for as long as it lives: a temporary whose lock is free was
// left by a writer that is gone.
#pragma once

#include <string>

// The pattern mkstemp fills in for a temporary of `target` (a path).
std::string TemporaryPattern(const std::string& target);
// Whether `candidate` (a path in the same folder) has the form of a
// temporary of `target`.
bool IsTemporaryOf(const std::string& candidate, const std::string& target);
// Removes those temporaries of `target` whose writers are gone; a
// temporary whose writer still runs, and every other file, stays.
void RemoveStaleTemporariesOf(const std::string& target);
// Takes the lock that tells a live writer of `fd`, waiting for a cleaner
// that holds it for a moment. False when the file system has no locks.
bool LockAsWriter(int fd);
