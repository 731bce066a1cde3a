// The files that hold snapshots of runs (docs/run-state.md): a checkpoint,
// one snapshot written whole or not at all, and an archive, snapshots
// appended one after another to one file. Both are text: a first line that
// names the kind and the format's version, then each snapshot as a block
//   snapshot PASS TIME BYTES      (TIME: the bits of SimTime, ExtendedBits)
//   BYTES bytes of SnapshotText
//   crc32 HHHHHHHH                (CRC-32 of the header line and the BYTES)
// so that a reader finds any snapshot by its header alone and checks it by
// its checksum. Readers are strict: a file that is damaged, cut short,
// foreign or of a newer version is refused with the reason and where.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "archive/snapshot.h"
#include "text/stored_lines.h"

// Files of every version from the first to the latest are read; the
// latest is written.
constexpr int RunStateFormatVersion = LatestStoredFormat;
constexpr int OldestRunStateFormat = 1;
enum class TStateFileKind { Checkpoint, Archive };

// A file that cannot be read as a checkpoint or archive; what() names the
// file, the reason and the line or byte where it was found.
class TStateFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a snapshot stands in its file, from its header.
struct TSnapshotEntry {
    std::int64_t Pass = 0;
    Extended SimTime = 0;
    std::uint64_t Offset = 0;  // of its header line
    std::uint64_t Size = 0;    // of the whole block, header to checksum line
};

struct TStateFileIndex {
    TStateFileKind Kind = TStateFileKind::Checkpoint;
    int Format = RunStateFormatVersion;     // the version its first line names
    std::vector<TSnapshotEntry> Snapshots;  // in the file's order: passes rising
    // The length of the file's sound part. An archive's last append cut
    // short (the only damage an archive may have) lies beyond it and is
    // ignored; Note says so.
    std::uint64_t SoundLength = 0;
    std::string Note;
};

// Reads the first line and every snapshot's header, seeking from header to
// header by the lengths they give, so that an archive of a thousand
// snapshots is indexed in a few milliseconds; no snapshot's body is read.
TStateFileIndex IndexStateFile(const std::string& path);

// The snapshot of that entry, its checksum checked and every line read
// strictly.
TRunSnapshot ReadSnapshot(const std::string& path, const TStateFileIndex& index, const TSnapshotEntry& entry);

// The last snapshot at or before the pass (or the time): nothing when the
// first comes later.
std::optional<TSnapshotEntry> LatestAtOrBefore(const TStateFileIndex& index, std::int64_t pass);
std::optional<TSnapshotEntry> LatestAtOrBeforeTime(const TStateFileIndex& index, Extended simTime);

// A checkpoint's whole text, and back: the same bytes as the file. For
// callers that keep a snapshot elsewhere than in a file of its own (a
// pickled simulation); `name` stands for the file in messages.
std::string CheckpointBytes(const TRunSnapshot& snapshot);
TRunSnapshot SnapshotFromCheckpointBytes(std::string_view bytes, const std::string& name);

// Writes the checkpoint whole or not at all (WriteFileAtomically); throws
// FileError.
void WriteCheckpoint(const std::string& path, const TRunSnapshot& snapshot);

// Appends to an archive. A new archive replaces whatever file had its name
// when its first snapshot is written whole; an archive that goes on (a run
// resumed into it) keeps every snapshot it holds and takes only later ones.
class TArchiveWriter {
public:
    // Goes on with the archive at `path` when `goOn` and the file is there
    // (throws TStateFileError when it is not an archive this program reads,
    // or one of an earlier format, whose first line would not name the
    // snapshots appended to it); else starts a new one.
    TArchiveWriter(std::string path, bool goOn);
    // Appends the snapshot unless the archive already holds its pass or a
    // later one (a resumed run passes them again, exactly as they are);
    // throws FileError.
    void Append(const TRunSnapshot& snapshot);

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool started_ = false;  // the file is this writer's archive
    std::uint64_t length_ = 0;
    std::optional<std::int64_t> lastPass_;
};
