/*
 * Collects each body's trail as SVG text in a scratch file of its own and at the end streams those
 * files into one picture. The first failed write is latched in error_: from then on Add keeps
 * nothing and Write throws before opening its output. WriteSection and ReadSection carry the same
 * text through a snapshot, so that a resumed run appends to it.
 */
#include "cli/svg_trails.h"

#include <cstring>

#include "cli/picture_files.h"
#include "files/file_error.h"
#include "files/streamed_file.h"

void TSvgTrails::Clear()
{
    for (TTrail& trail : trails_) trail = TTrail{};
    error_ = 0;
}

void TSvgTrails::Add(int body, const TModelPoint& point)
{
    TTrail& trail = trails_[body];
    if (error_ != 0) return;
    if (!trail.Points) trail.Points = std::make_unique<TScratchFile>();
    // The flag marks the trail's first point. Count grows only after a successful write, and
    // ReadSection restores it, so a resumed trail goes on without a second first point.
    trail.Points->Write(TrailSvgPoint(point, trail.Count == 0));
    if (trail.Points->Failed()) {
        Lose(trail.Points->Error());
        return;
    }
    ++trail.Count;
}

void TSvgTrails::Lose(int error)
{
    error_ = error;
    folder_ = ScratchFolder();
}

std::string TSvgTrails::Reason() const
{
    return "its points' temporary file in '" + folder_ + "': " + std::strerror(error_);
}

void TSvgTrails::Write(const TPlotFrame& frame, const std::string& path) const
{
    if (Failed()) throw FileError(path, Reason(), error_);
    const std::unique_ptr<TStreamedFile> out = OpenPicture(path);
    out->Write(TrailSvgHead(frame));
    for (int body = 0; body < static_cast<int>(trails_.size()); ++body) {
        const TTrail& trail = trails_[body];
        // Also passes over the unused slot 0. A count above 0 means that Points is set, which the
        // next lines rely on.
        if (trail.Count == 0) continue;
        TTrailSvgPolylines polylines(body, trail.Colour, [&](std::string_view text) { out->Write(text); });
        // ReadBack hands the text over in pieces, so the whole trail need not be in memory, and
        // returns an error number, 0 for success.
        if (const int error = trail.Points->ReadBack([&](std::string_view points) { polylines.Take(points); }))
            throw FileError(path, std::strerror(error), error);
        polylines.End();
    }
    out->Write(TrailSvgTail);
    if (!out->Finish()) throw FileError(path, out->Reason(), out->Error());
}

void TSvgTrails::WriteSection(TStoredLines& out) const
{
    for (int body = 1; body < static_cast<int>(trails_.size()); ++body) {
        const TTrail& trail = trails_[body];
        const std::string name = "runner.pictures.svg." + std::to_string(body) + ".";
        std::string points;
        // A body without points stores a count of 0 and empty text, the pairing ReadSection
        // insists on.
        if (trail.Points) trail.Points->ReadBack([&](std::string_view piece) { points += piece; });
        out.Integer(name + "Count", trail.Count);
        out.Integer(name + "Colour", trail.Colour);
        out.Bytes(name + "Points", points);
    }
}

void TSvgTrails::ReadSection(TStoredLineReader& in)
{
    Clear();
    for (int body = 1; body < static_cast<int>(trails_.size()); ++body) {
        TTrail& trail = trails_[body];
        const std::string name = "runner.pictures.svg." + std::to_string(body) + ".";
        trail.Count = in.Integer(name + "Count", 0, INT64_MAX);
        trail.Colour = static_cast<TColour>(in.Integer(name + "Colour", 0, 0xFFFFFF));
        const std::string points = in.Bytes(name + "Points");
        // Compares only emptiness: a count of 3 with no text is refused, as is text with a count
        // of 0, but the points themselves are not counted.
        if ((trail.Count == 0) != points.empty())
            in.Fail(name + "Points: not the points of " + std::to_string(trail.Count));
        if (points.empty()) continue;
        trail.Points = std::make_unique<TScratchFile>();
        trail.Points->Write(points);
        // Keeps the first error, yet the loop goes on, so the remaining bodies' lines are still
        // read.
        if (trail.Points->Failed() && !Failed()) Lose(trail.Points->Error());
    }
}
