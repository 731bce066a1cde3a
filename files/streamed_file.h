// An output written piece by piece that a reader sees whole or not at all:
// a regular file grows under a temporary name beside it and takes its own
// name only when complete; a device or pipe (/dev/stdout, /dev/full, a FIFO)
// cannot be renamed into, so it is written in place with every write and
// the close checked.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "files/file_error.h"
#include "files/temporary_file.h"

// What an output held when its run was checkpointed: the temporary it was
// growing under, and the length and CRC-32 of its bytes so far.
struct TEarlierOutput {
    std::string Temporary;  // empty when written in place
    std::uint64_t Length = 0;
    std::uint32_t Crc = 0;
};

// The earlier bytes of an output that a resumed run goes on from are not
// there: neither the temporary of a killed run nor the file of a run that
// ended holds them. what() says which file and why.
class TEarlierBytesMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Why a symbolic link that leads to no file is not written through.
inline constexpr const char* DanglingLinkReason = "a symbolic link that leads to no file";

// Removes the temporaries that a writer of `path` killed before its end
// left beside it (files/temporary_names.h), as a run resumed after SIGKILL
// does once it has written the file anew.
void RemoveLeftTemporariesOf(const std::string& path);

class TStreamedFile {
public:
    // Throws FileError with the system's reason ("No such file or
    // directory") when the file cannot be started. Removes the temporaries
    // of the file that a killed writer left.
    explicit TStreamedFile(const std::string& path);
    // Writes to a stream the caller owns, such as standard output; Finish
    // flushes it.
    TStreamedFile(std::FILE* shared, std::string name);
    // Goes on with an output of an earlier run: a new temporary that starts
    // with exactly the earlier bytes, taken from the earlier temporary (a
    // run that was killed) or from the file itself (a run that ended), the
    // first one whose bytes have the recorded length and CRC. A device or
    // pipe takes only what follows. Throws TEarlierBytesMissing, or
    // FileError when the new temporary cannot be made.
    TStreamedFile(const std::string& path, const TEarlierOutput& earlier);
    ~TStreamedFile();
    TStreamedFile(const TStreamedFile&) = delete;
    TStreamedFile& operator=(const TStreamedFile&) = delete;

    // From the first failed write on nothing more is written.
    void Write(std::string_view text);
    // Flushes what is written so far to the disk, the file staying open:
    // what a checkpoint records is then there, whatever happens next.
    // False when a write or the sync failed.
    bool Sync();
    // What a checkpoint records of the output: its temporary, the bytes
    // written so far and their CRC-32.
    // Sync gives the temporary the name recorded here.
    TEarlierOutput Progress() const;
    // The earlier run's temporary that this one went on from, once nothing
    // needs it: unlinked, if there was one.
    void RemoveEarlierTemporary();
    // Makes the file complete under its name: flushes, syncs, closes and
    // renames (or, while a TJointCommit is active, leaves the rename to it).
    // False when a write or any of these failed; the temporary is then
    // removed and the old file, if any, stays as it was.
    bool Finish();
    // Finish in two steps, for files that belong together: Seal makes the
    // temporary complete (flushes, syncs and closes), so that once every
    // one of them is sealed only the renames are left; Finish then renames.
    // False, with the temporary removed, as for Finish.
    bool Seal();

    bool Failed() const { return error_ != 0; }
    // Why the first failure happened: "No space left on device".
    std::string Reason() const;
    int Error() const { return error_; }  // errno of that failure
    const std::string& Path() const { return path_; }

private:
    void Fail();
    void Open(const std::string& path);
    // Unlinks the temporary, if any, and lets the signal handler forget it.
    void RemoveTemporary();

    std::string path_;                           // as given
    std::string target_;                         // what the temporary is renamed to
    std::unique_ptr<TTemporaryFile> temporary_;  // null when written in place
    std::FILE* file_ = nullptr;
    int fd_ = -1;  // file_'s descriptor when this file owns it, else -1
    bool sealed_ = false;
    bool finished_ = false;
    int error_ = 0;
    std::uint64_t written_ = 0;
    std::uint32_t crc_ = 0;
    std::string earlierTemporary_;
};
