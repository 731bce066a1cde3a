/*
 * Collects each body's points as SVG text in a temporary file and joins them into one document at
 * the end. Add opens the file at the first point, Write reads it back, and Clear closes it, which
 * also deletes it. After a first failure error_ makes Add drop further points and Write throw, so
 * no trail with a gap is written.
 */
#include "cli/svg_trails.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "cli/picture_files.h"
#include "files/atomic_file.h"
#include "files/streamed_file.h"

TSvgTrails::~TSvgTrails() { Clear(); }

void TSvgTrails::Clear()
{
    for (TTrail& trail : trails_) {
        if (trail.Points) std::fclose(trail.Points);
        trail = TTrail{};
    }
    error_ = 0;
}

void TSvgTrails::Add(int body, const TModelPoint& point)
{
    TTrail& trail = trails_[body];
    if (error_ != 0) return;
    // Cleared so that an old value is not taken for this failure's reason; EIO stands in when none
    // is set.
    errno = 0;
    if (!trail.Points) trail.Points = std::tmpfile();
    const std::string text = TrailSvgPoint(point, trail.Count == 0);
    if (!trail.Points || std::fwrite(text.data(), 1, text.size(), trail.Points) != text.size()) {
        error_ = errno != 0 ? errno : EIO;
        return;
    }
    ++trail.Count;
}

void TSvgTrails::Write(const TPlotFrame& frame, const std::string& path) const
{
    if (error_ != 0) throw FileError(path, std::strerror(error_));
    const std::unique_ptr<TStreamedFile> out = OpenPicture(path);
    out->Write(TrailSvgHead(frame));
    for (int body = 0; body < static_cast<int>(trails_.size()); ++body) {
        const TTrail& trail = trails_[body];
        if (trail.Count == 0) continue;
        out->Write(TrailSvgPolylineHead(body, trail.Colour));
        errno = 0;
        // A stream must be repositioned between writing and reading. The flush also brings out
        // write errors still hidden by buffering.
        if (std::fflush(trail.Points) != 0 || std::fseek(trail.Points, 0, SEEK_SET) != 0)
            throw FileError(path, std::strerror(errno != 0 ? errno : EIO));
        char buffer[1 << 16];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, trail.Points)) > 0;)
            out->Write(std::string_view(buffer, n));
        if (std::ferror(trail.Points)) throw FileError(path, std::strerror(errno != 0 ? errno : EIO));
        // Back to the end, so that a later Add would append.
        std::fseek(trail.Points, 0, SEEK_END);
        out->Write(TrailSvgPolylineTail);
    }
    out->Write(TrailSvgTail);
    if (!out->Finish()) throw FileError(path, out->Reason());
}
