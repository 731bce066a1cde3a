/*
 * Turns snapshots into checksummed text blocks and finds, checks and parses them again, from a
 * file or from bytes in memory. Checkpoints and archives share one block layout, so one function
 * builds the block for both. Reading takes two steps: TReader::Index walks the headers and yields
 * entries with offsets and sizes, then TReader::Snapshot takes one of those entries, compares its
 * checksum and only then parses the body. TArchiveWriter carries the sound length and the last
 * pass from one append to the next, and takes both from the index when it goes on with an existing
 * file.
 */
#include "archive/state_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "files/appended_file.h"
#include "files/atomic_file.h"
#include "files/crc32.h"
#include "text/exact_number.h"
#include "text/number_format.h"
#include "text/stored_lines.h"

namespace {

const std::string kFormatName = "trajectories run ";
// Indexed by the value of TStateFileKind, so the order must stay that of the enum: Checkpoint is
// "state", Archive is "archive".
constexpr const char* kKindNames[] = {"state", "archive"};
// 6 characters of "crc32 ", 8 digits and the line feed. The reader steps back by this fixed length
// from a block's end, so the line may not vary in width.
constexpr std::size_t kChecksumLine = 15;  // "crc32 HHHHHHHH\n"
// The reader looks no further than this for a header's line feed; a longer first line of a block
// is refused, not taken for a cut one.
constexpr std::size_t kLongestHeader = 128;

// Also used by the reader, which compares a file's first line with this text byte for byte and
// takes its size as the offset of the first block.
std::string FirstLine(TStateFileKind kind, int format = RunStateFormatVersion)
{
    return kFormatName + kKindNames[static_cast<int>(kind)] + " " + std::to_string(format) + "\n";
}

std::string Hex8(std::uint32_t v) { return HexDigits(v, 8, TLetterCase::Lower); }

std::string Block(const TRunSnapshot& snapshot)
{
    const std::string body = SnapshotText(snapshot);
    const std::string head = "snapshot " + std::to_string(snapshot.Pass) + " " + ExtendedBits(snapshot.Run.SimTime) +
                             " " + std::to_string(body.size()) + "\n";
    // The CRC of the header seeds that of the body, so one checksum covers both in order, and a
    // changed pass, time or length shows as well as a changed body. Snapshot() must chain them the
    // same way.
    return head + body + "crc32 " + Hex8(Crc32(body, Crc32(head))) + "\n";
}

// What the reader reads from: a file, or bytes in memory.
class TSource {
public:
    virtual ~TSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Up to n bytes from the offset (fewer at the end).
    virtual std::string Read(std::uint64_t offset, std::size_t n) const = 0;
};

// Holds only a view: the bytes must outlive the source.
class TMemorySource : public TSource {
public:
    explicit TMemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    std::string Read(std::uint64_t offset, std::size_t n) const override
    {
        // substr throws for an offset beyond the end, while a source must give an empty string
        // there.
        return offset >= bytes_.size() ? std::string() : std::string(bytes_.substr(offset, n));
    }

private:
    std::string_view bytes_;
};

class TFileSource : public TSource {
public:
    explicit TFileSource(const std::string& path) : path_(path)
    {
        struct stat s = {};
        if (stat(path.c_str(), &s) != 0) Refuse(std::strerror(errno));
        // Tested before the file is opened, since opening a pipe could wait for a writer, and only
        // a regular file has a size that the walk over the headers can rely on.
        if (!S_ISREG(s.st_mode)) Refuse("not a regular file");
        file_ = std::fopen(path.c_str(), "rb");
        if (!file_) Refuse(std::strerror(errno));
        size_ = static_cast<std::uint64_t>(s.st_size);
    }
    ~TFileSource() override
    {
        if (file_) std::fclose(file_);
    }
    std::uint64_t Size() const override { return size_; }
    // Seeks before each read, so calls may come in any order although they share one file
    // position.
    std::string Read(std::uint64_t offset, std::size_t n) const override
    {
        std::string bytes(n, '\0');
        if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) Refuse(std::strerror(errno));
        const std::size_t got = std::fread(bytes.data(), 1, n, file_);
        if (std::ferror(file_)) Refuse(std::strerror(errno));
        // A short read at the end of the file is no error: the string shrinks to what came, and
        // callers compare its size with what they need.
        bytes.resize(got);
        return bytes;
    }

private:
    [[noreturn]] void Refuse(const std::string& reason) const { throw TStateFileError("'" + path_ + "': " + reason); }
    std::string path_;
    std::FILE* file_ = nullptr;
    std::uint64_t size_ = 0;
};

struct THeader {
    std::int64_t Pass = 0;
    Extended SimTime = 0;
    std::uint64_t Bytes = 0;
    std::size_t Length = 0;  // of the line, its line feed included
};

// "snapshot PASS TIME BYTES": nothing for another line.
std::optional<THeader> ParseHeader(std::string_view line)
{
    if (!line.starts_with("snapshot ")) return std::nullopt;
    line.remove_prefix(9);
    // The first and the last space part the three fields: in "12 AB 900" they are at 2 and 5,
    // giving "12", "AB" and "900". With one space both searches meet, and the line is refused.
    const std::size_t a = line.find(' '), b = line.rfind(' ');
    if (a == std::string_view::npos || a == b) return std::nullopt;
    const std::optional<std::int64_t> pass = ParseInteger(line.substr(0, a));
    const std::optional<Extended> time = ExtendedFromBits(line.substr(a + 1, b - a - 1));
    const std::optional<std::int64_t> bytes = ParseInteger(line.substr(b + 1));
    if (!pass || *pass < 0 || !time || !bytes || *bytes < 0) return std::nullopt;
    // Only the spelling the writer uses passes: "007" parses as 7 but prints as "7", so it is no
    // header.
    if (std::to_string(*pass) != line.substr(0, a) || std::to_string(*bytes) != line.substr(b + 1)) return std::nullopt;
    // Length stays 0 here, because the line comes without its line feed; Index fills it in.
    return THeader{*pass, *time, static_cast<std::uint64_t>(*bytes), 0};
}

// Keeps a reference to the source, which must therefore outlive the reader.
class TReader {
public:
    TReader(const TSource& source, std::string name) : source_(source), name_(std::move(name)) {}

    TStateFileIndex Index() const
    {
        TStateFileIndex index;
        ReadFirstLine(index);
        const std::uint64_t start = FirstLine(index.Kind, index.Format).size();
        std::uint64_t at = start;
        while (at < source_.Size()) {
            const std::string head = source_.Read(at, kLongestHeader);
            const std::size_t feed = head.find('\n');
            std::optional<THeader> header =
                feed == std::string::npos ? std::nullopt : ParseHeader(std::string_view(head).substr(0, feed));
            // No line feed and nothing left in the file: the header itself was cut off. A whole
            // line that does not parse is refused even in an archive.
            const bool cut = feed == std::string::npos && at + head.size() >= source_.Size();
            if (!header && !cut) Refuse("byte " + std::to_string(at) + ": not the header of a snapshot");
            std::uint64_t end = 0;
            if (header) {
                header->Length = feed + 1;
                // A block at byte 27 with a 40-byte header and a body of 1000 ends at 27 + 40 +
                // 1000 + 15 = 1082; in a file of 1081 bytes it counts as cut short.
                end = at + header->Length + header->Bytes + kChecksumLine;
            }
            // Without a header, `cut` is true at this point, so this branch leaves the loop or
            // throws before the code below uses `header`.
            if (cut || end > source_.Size()) {
                if (index.Kind == TStateFileKind::Checkpoint)
                    Refuse("the file is cut short: the snapshot at byte " + std::to_string(at) + " is not whole");
                index.Note = "'" + name_ + "': the incomplete last snapshot at byte " + std::to_string(at) +
                             " (an interrupted append) is ignored";
                break;
            }
            // Only the form of the line is checked here, which shows that the length in the header
            // leads to a block's end. The digits are compared when the snapshot is read.
            const std::string checksum = source_.Read(end - kChecksumLine, kChecksumLine);
            if (!checksum.starts_with("crc32 ") || checksum.back() != '\n')
                Refuse("byte " + std::to_string(end - kChecksumLine) +
                       ": no checksum line where the snapshot of pass " + std::to_string(header->Pass) +
                       " ends by its length");
            // Passes must rise strictly, an equal one being refused too: the search by pass and
            // the archive writer both take the last entry for the latest.
            if (!index.Snapshots.empty() && header->Pass <= index.Snapshots.back().Pass)
                Refuse("byte " + std::to_string(at) + ": the snapshot of pass " + std::to_string(header->Pass) +
                       " follows that of pass " + std::to_string(index.Snapshots.back().Pass));
            index.Snapshots.push_back({header->Pass, header->SimTime, at, end - at});
            at = end;
            if (index.Kind == TStateFileKind::Checkpoint && at < source_.Size())
                Refuse("byte " + std::to_string(at) + ": a checkpoint holds one snapshot, and more follows it");
        }
        // An archive with only its first line is accepted, and its sound part then ends after that
        // line.
        if (index.Snapshots.empty() && index.Kind == TStateFileKind::Checkpoint) Refuse("the file holds no snapshot");
        index.SoundLength =
            index.Snapshots.empty() ? start : index.Snapshots.back().Offset + index.Snapshots.back().Size;
        return index;
    }

    TRunSnapshot Snapshot(const TStateFileIndex& index, const TSnapshotEntry& entry) const
    {
        const std::string block = source_.Read(entry.Offset, entry.Size);
        const std::string where =
            "the snapshot of pass " + std::to_string(entry.Pass) + " at byte " + std::to_string(entry.Offset);
        // The entry may come from an earlier opening of the file, which can have become shorter
        // since.
        if (block.size() != entry.Size) Refuse(where + " is no longer whole");
        const std::size_t feed = block.find('\n');
        const std::string_view head = std::string_view(block).substr(0, feed + 1);
        const std::string_view body =
            std::string_view(block).substr(head.size(), block.size() - head.size() - kChecksumLine);
        const std::string recorded = block.substr(block.size() - kChecksumLine + 6, 8);
        const std::string computed = Hex8(Crc32(body, Crc32(head)));
        if (recorded != computed)
            Refuse(where + " is damaged: its checksum is " + recorded + " and its bytes give " + computed);
        // Lines are counted in the file for a checkpoint, within the
        // snapshot for an archive, whose earlier lines are never read.
        const bool checkpoint = index.Kind == TStateFileKind::Checkpoint;
        try {
            // The number of the body's first line: in a checkpoint the format line and the header
            // come before it, in an archive's block only the header.
            TRunSnapshot snapshot = SnapshotFromText(body, checkpoint ? 3 : 2, index.Format);
            // The times are compared by their bits, so that even 0 and -0 count as different. The
            // exception thrown here is not a TStoredFormatError and passes the handler below.
            if (snapshot.Pass != entry.Pass || ExtendedBits(snapshot.Run.SimTime) != ExtendedBits(entry.SimTime))
                Refuse(where + ": its header does not give its pass and time");
            return snapshot;
        } catch (const TStoredFormatError& e) {
            if (checkpoint) Refuse(e.what());
            Refuse(where + ", line " + std::to_string(e.Line) + " of it: " + e.Reason);
        }
    }

private:
    // The kind and the version of the format.
    void ReadFirstLine(TStateFileIndex& index) const
    {
        const std::string start = source_.Read(0, 64);
        const std::size_t feed = start.find('\n');
        const std::string line = start.substr(0, feed);
        if (start.empty()) Refuse("the file is empty, not a run state");
        // Tries each kind with each known format. The line feed must be there, so a first line cut
        // after a valid-looking version is not accepted.
        for (const TStateFileKind kind : {TStateFileKind::Checkpoint, TStateFileKind::Archive})
            for (int format = OldestRunStateFormat; format <= RunStateFormatVersion; ++format)
                if (feed != std::string::npos && line + "\n" == FirstLine(kind, format)) {
                    index.Kind = kind, index.Format = format;
                    return;
                }
        // Nothing matched: what follows only picks the message, telling a newer format from a
        // malformed version and both from a foreign file.
        for (const char* kind : kKindNames) {
            const std::string prefix = kFormatName + kind + " ";
            if (!line.starts_with(prefix)) continue;
            const std::optional<std::int64_t> version = ParseInteger(line.substr(prefix.size()));
            if (version && *version > RunStateFormatVersion)
                Refuse("written by a newer version of the program (format " + std::to_string(*version) +
                       "; this one reads format " + std::to_string(RunStateFormatVersion) + ")");
            Refuse("line 1: not a version of the format this program knows: '" + line + "'");
        }
        Refuse("not a run state (a checkpoint or archive of trajectories-run): its first line is '" +
               line.substr(0, 60) + "'");
    }

    [[noreturn]] void Refuse(const std::string& reason) const { throw TStateFileError("'" + name_ + "': " + reason); }

    const TSource& source_;
    std::string name_;
};

}  // namespace

TStateFileIndex IndexStateFile(const std::string& path)
{
    const TFileSource file(path);
    return TReader(file, path).Index();
}

TRunSnapshot ReadSnapshot(const std::string& path, const TStateFileIndex& index, const TSnapshotEntry& entry)
{
    const TFileSource file(path);
    return TReader(file, path).Snapshot(index, entry);
}

// Since passes rise, the last match is the greatest: with passes 100, 200 and 300, asking for 250
// gives 200 and asking for 99 gives nothing.
std::optional<TSnapshotEntry> LatestAtOrBefore(const TStateFileIndex& index, std::int64_t pass)
{
    std::optional<TSnapshotEntry> latest;
    for (const TSnapshotEntry& e : index.Snapshots)
        if (e.Pass <= pass) latest = e;
    return latest;
}

std::optional<TSnapshotEntry> LatestAtOrBeforeTime(const TStateFileIndex& index, Extended simTime)
{
    std::optional<TSnapshotEntry> latest;
    for (const TSnapshotEntry& e : index.Snapshots)
        if (e.SimTime <= simTime) latest = e;
    return latest;
}

std::string CheckpointBytes(const TRunSnapshot& snapshot)
{
    return FirstLine(TStateFileKind::Checkpoint) + Block(snapshot);
}

TRunSnapshot SnapshotFromCheckpointBytes(std::string_view bytes, const std::string& name)
{
    const TMemorySource memory(bytes);
    const TReader reader(memory, name);
    const TStateFileIndex index = reader.Index();
    // Must come before front(): an archive may hold no snapshot, whereas Index has made sure that
    // a checkpoint holds exactly one.
    if (index.Kind != TStateFileKind::Checkpoint) throw TStateFileError("'" + name + "': not a checkpoint");
    return reader.Snapshot(index, index.Snapshots.front());
}

void WriteCheckpoint(const std::string& path, const TRunSnapshot& snapshot)
{
    WriteFileAtomically(path, CheckpointBytes(snapshot));
}

TArchiveWriter::TArchiveWriter(std::string path, bool goOn) : path_(std::move(path))
{
    struct stat s = {};
    // Leaves started_ false, so nothing on disk is touched until the first Append.
    if (!goOn || stat(path_.c_str(), &s) != 0) return;
    const TStateFileIndex index = IndexStateFile(path_);
    if (index.Kind != TStateFileKind::Archive) throw TStateFileError("'" + path_ + "': a checkpoint, not an archive");
    if (index.Format != RunStateFormatVersion)
        throw TStateFileError("'" + path_ + "': an archive of format " + std::to_string(index.Format) +
                              ", to which snapshots of format " + std::to_string(RunStateFormatVersion) +
                              " cannot be appended");
    started_ = true;
    // The end of the last whole block, not the file's size, so an incomplete tail is not counted
    // as part of the archive.
    length_ = index.SoundLength;
    if (!index.Snapshots.empty()) lastPass_ = index.Snapshots.back().Pass;
}

void TArchiveWriter::Append(const TRunSnapshot& snapshot)
{
    // lastPass_ is empty for a new archive or one without snapshots, and then any pass is taken.
    if (lastPass_ && snapshot.Pass <= *lastPass_) return;
    const std::string block = Block(snapshot);
    if (!started_) {
        const std::string whole = FirstLine(TStateFileKind::Archive) + block;
        WriteFileAtomically(path_, whole);
        length_ = whole.size();
        started_ = true;
    } else {
        AppendRecord(path_, length_, block);
        length_ += block.size();
    }
    // Set only after the write has returned: if it throws, the pass is not counted as held and can
    // be appended again.
    lastPass_ = snapshot.Pass;
}
