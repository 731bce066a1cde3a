// The trails that --svg draws, kept on disk while the run goes on: a long
// run leaves a vertex at every pixel change, far more than memory should
// hold. Each body's points go, already written as the SVG's text, to a
// scratch file, which becomes its polylines at the end.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "display/plot.h"
#include "files/scratch_file.h"
#include "render/trail_svg.h"
#include "text/stored_lines.h"

class TSvgTrails {
public:
    // A new run: no points.
    void Clear();
    // The colour of the body's last pixel is its polyline's.
    void Colour(int body, TColour colour) { trails_[body].Colour = colour; }
    void Add(int body, const TModelPoint& point);

    // Every trail's points, as a snapshot of the run keeps them (section
    // "runner.pictures"), and the same put back.
    void WriteSection(TStoredLines& out) const;
    void ReadSection(TStoredLineReader& in);

    // A point could not be kept: the picture is lost, and the run should end
    // at the end of this pass rather than go on for a picture it cannot
    // have. Reason() names the temporary folder and says why.
    bool Failed() const { return error_ != 0; }
    std::string Reason() const;

    // The document to `path` ("-" is standard output), each body that left
    // a pixel as its polylines; throws FileError, with Reason() once Failed().
    void Write(const TPlotFrame& frame, const std::string& path) const;

private:
    struct TTrail {
        std::unique_ptr<TScratchFile> Points;  // null until the first point
        std::int64_t Count = 0;
        TColour Colour = 0;
    };
    void Lose(int error);

    // By body number, 1 to 4.
    std::array<TTrail, 5> trails_{};
    int error_ = 0;       // the first failed write to a scratch file
    std::string folder_;  // the folder it was made in
};
