/*
 * Gathers a paused run into a snapshot, writes it as a checkpoint and reads a stored one back for
 * the window. Errors of the file and format layers are caught here and thrown again as
 * std::runtime_error, with a text that begins with what could not be done.
 */
#include "gui/run_state_file.h"

#include <stdexcept>

#include "archive/runner_sections.h"
#include "archive/state_file.h"
#include "files/file_error.h"

TRunSnapshot WindowSnapshot(const TRunOrigin& origin, std::int64_t pass, const TRunState& run,
                            const std::vector<TReadoutLine>& readout)
{
    TRunSnapshot snapshot;
    snapshot.Origin = origin;
    snapshot.Pass = pass;
    snapshot.Run = run;
    // The runner's run with its default options: rows of every pass, none
    // written yet, and the read-out the window shows.
    TStoredLines options, outputs, rows;
    WriteShapeSection(options, TRunShape{});
    WriteOutputsSection(outputs, TSnapshotOutputs{});
    WriteRowsSection(rows, {1, {}, readout});
    snapshot.Sections.push_back({OptionsSectionName, options.Take()});
    snapshot.Sections.push_back({OutputsSectionName, outputs.Take()});
    // ReadRunState finds the read-out again under this section name.
    snapshot.Sections.push_back({RowsSectionName, rows.Take()});
    return snapshot;
}

void SaveRunState(const std::string& path, const TRunSnapshot& snapshot)
{
    try {
        WriteCheckpoint(path, snapshot);
    } catch (const FileError& e) {
        throw std::runtime_error("Cannot save the run state " + std::string(e.what()));
    }
}

TContinuedRun ReadRunState(const std::string& path, int width, int height)
{
    const std::string cannot = "Cannot continue the run from ";
    TContinuedRun continued;
    try {
        const TStateFileIndex index = IndexStateFile(path);
        // Thrown inside the try, so the handler below puts its opening words before it: "Cannot
        // continue the run from 'a.state': it holds no snapshot". The test must also come before
        // back(), which needs a non-empty list.
        if (index.Snapshots.empty()) throw TStateFileError("'" + path + "': it holds no snapshot");
        continued.Snapshot = ReadSnapshot(path, index, index.Snapshots.back());
        // The runner's read-out, where its run showed one.
        const TRunSnapshot& s = continued.Snapshot;
        if (s.Section(RowsSectionName)) {
            // The rows section is read with the interval from the shape section, so that comes
            // first. Without a rows section the read-out stays empty, which is no error.
            const std::int64_t every = ShapeOf(s).Every;
            ReadSnapshotSection(s, RowsSectionName,
                                [&](TStoredLineReader& in) { continued.Readout = ReadRowsSection(in, every).Readout; });
        }
    } catch (const TStateFileError& e) {
        throw std::runtime_error(cannot + e.what());
    } catch (const TStoredFormatError& e) {
        // The path is added here, whereas a TStateFileError is passed on with its text unchanged.
        throw std::runtime_error(cannot + "'" + path + "': " + e.what());
    }
    const TPlotFrame& frame = continued.Snapshot.Run.Frame;
    // A frame as large as the window still fits: Right = 640 passes for a width of 640 and fails
    // for 639.
    if (frame.Right > width || frame.Bottom > height)
        throw std::runtime_error(cannot + "'" + path + "': its run was drawn in a client area of " +
                                 std::to_string(frame.Right) + " × " + std::to_string(frame.Bottom) +
                                 " pixels, larger than the window's " + std::to_string(width) + " × " +
                                 std::to_string(height));
    return continued;
}
