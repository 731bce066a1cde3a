// Outputs that take their names together. While a TJointCommit lives on a
// thread, every file that thread makes whole (WriteFileAtomically,
// TStreamedFile::Finish) is complete on the disk but waits under its
// temporary; Commit() then gives them their names one after the other with
// every signal held back, so that a signal that ends the process finds
// either none of them in place or all of them: never the new files of one
// run beside the old files of another.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "files/file_error.h"
#include "files/temporary_file.h"

class TJointCommit {
public:
    TJointCommit();
    // What was not committed is removed, and the old files stay.
    ~TJointCommit();
    TJointCommit(const TJointCommit&) = delete;
    TJointCommit& operator=(const TJointCommit&) = delete;

    // Renames every waiting file into place, in the order they were made
    // whole. When one fails, it and those after it keep their old files:
    // the failure comes first in the list, then each file left out.
    std::vector<FileError> Commit();

    // The commit of the calling thread, or null.
    static TJointCommit* Active();
    // Takes a sealed temporary of `target` (`path` as the caller named it).
    void Add(TTemporaryFile temporary, const std::string& target, const std::string& path);

private:
    struct TWaiting {
        TTemporaryFile Temporary;
        std::string Target, Path;
    };
    std::vector<TWaiting> waiting_;
    TJointCommit* outer_;
};
