/*
 * Passes the run's calls on to the inner front end while mirroring the drawn pixels into an image
 * and the body positions into SVG trails. Without a view, a pixel is drawn at once and its
 * position is taken from the read-out that follows; with one, pixels and positions both come at
 * the end of the pass. Frames are written from the image as it then stands. The first frame
 * failure is remembered, ends the run through KeyPressed and is reported by WritePictures.
 */
#include "cli/picture_front_end.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "archive/run_state_fields.h"
#include "cli/output.h"
#include "cli/picture_files.h"
#include "files/atomic_file.h"
#include "render/png_file.h"
#include "text/number_format.h"
#include "text/stored_fields.h"

void TPictureFrontEnd::PaintPlotArea(const TPixelRect& black)
{
    inner_.PaintPlotArea(black);
    image_.Begin(black);
    view_.Begin();
    svg_.Clear();
}

bool TPictureFrontEnd::KeyPressed(TKey key)
{
    // The inner front end is asked first, so it sees the query even when a lost picture already
    // decides the answer.
    const bool pressed = inner_.KeyPressed(key);
    return pressed || (key == TKey::Escape && Lost());
}

void TPictureFrontEnd::Draw(const TTrailPixel& pixel)
{
    inner_.PlotPixel(pixel);
    image_.Plot(pixel);
    svg_.Colour(pixel.Body, pixel.Colour);
}

void TPictureFrontEnd::KeepVertex(int body, Extended x, Extended y)
{
    if (keep_.Svg) svg_.Add(body, {x, y});
}

void TPictureFrontEnd::PlotPixel(const TTrailPixel& pixel)
{
    // Returning here leaves plottedBody_ at 0, so with a view no read-out adds a vertex of the
    // run's own.
    if (Viewed()) return;
    Draw(pixel);
    plottedBody_ = pixel.Body;
}

// The run shows the read-out right after each moved body's pixel, with the
// body where it was plotted; a run that fails in between ends with it there.
void TPictureFrontEnd::ShowReadout(const TReadout& readout)
{
    KeepPlottedVertex(readout.Run().State);
    inner_.ShowReadout(readout);
}

void TPictureFrontEnd::KeepPlottedVertex(const TBodyState& state)
{
    // Body 0 means that no vertex waits. The reset below keeps RunEnded from adding a vertex the
    // read-out already took.
    if (plottedBody_ == 0) return;
    KeepVertex(plottedBody_, state.X[plottedBody_], state.Y[plottedBody_]);
    plottedBody_ = 0;
}

void TPictureFrontEnd::PassEnded(const TPassReport& report)
{
    if (Viewed()) {
        for (const TViewedPixel& p : view_.AfterPass(report.Run.Frame, report.Run.State)) {
            Draw(p.Pixel);
            KeepVertex(p.Pixel.Body, p.X, p.Y);
        }
    }
    inner_.PassEnded(report);
    if (keep_.FramesDir && report.Pass % keep_.FramePasses() == 0) WriteFrame(report.Pass);
}

// The film ends on the run's last picture.
void TPictureFrontEnd::RunEnded(const TRunEnding& ending)
{
    KeepPlottedVertex(ending.Run.State);
    inner_.RunEnded(ending);
    // With a frame every 10 passes, a run of 25 gets frames at 10, 20 and 25; one of 20 gets no
    // second frame at 20.
    if (keep_.FramesDir && ending.PassesCompleted > lastFramePass_) WriteFrame(ending.PassesCompleted);
}

void TPictureFrontEnd::WriteFrame(std::int64_t pass)
{
    if (!frameError_.empty()) return;
    lastFramePass_ = pass;
    // The folder is made just before the first frame, and one that already exists is accepted. A
    // resumed run with frames behind it skips this.
    if (framesWritten_ == 0 && mkdir(keep_.FramesDir->c_str(), 0777) != 0 && errno != EEXIST) {
        frameError_ = "cannot make the folder '" + *keep_.FramesDir + "': " + std::strerror(errno);
        frameLost_ = *keep_.FramesDir;
        return;
    }
    // Names count frames, not passes: with a frame every 10 passes, pass 20 gives number 2.
    const std::string name = "/frame-" + ZeroPadded(framesWritten_ + 1, 6) + ".png";
    try {
        WritePng(QtImage(image_), *keep_.FramesDir + name);
        ++framesWritten_;
    } catch (const FileError& e) {
        frameError_ = CannotWrite(e.Path, e.Reason);
        frameLost_ = e.Path;
    }
}

std::optional<std::string> TPictureFrontEnd::WritePictures(std::FILE* errors)
{
    std::optional<std::string> lost;
    if (!frameError_.empty()) {
        std::fprintf(errors, "trajectories-run: %s\n", frameError_.c_str());
        lost = frameLost_;
    }
    // Each failure is printed, but only the first path is returned. The separate try blocks let
    // the SVG be written after the PNG has failed.
    const auto failed = [&](const FileError& e) {
        std::fprintf(errors, "trajectories-run: %s\n", CannotWrite(e.Path, e.Reason).c_str());
        if (!lost) lost = e.Path;
    };
    try {
        if (keep_.Png) WritePng(QtImage(image_), *keep_.Png);
    } catch (const FileError& e) {
        failed(e);
    }
    try {
        if (keep_.Svg) svg_.Write(PlotFrameFor(width_, height_), *keep_.Svg);
    } catch (const FileError& e) {
        failed(e);
    }
    return lost;
}

void TPictureFrontEnd::WriteSection(TStoredLines& out) const
{
    if (keep_.Png || keep_.FramesDir) out.Bytes("runner.pictures.image", PngBytes(image_, "the checkpoint"));
    if (Viewed()) WriteStoredFields(out, "runner.pictures.view.", view_.Points(), RunStateTables().Points, MaxBodies);
    if (keep_.Svg) svg_.WriteSection(out);
    out.Integer("runner.pictures.frames", framesWritten_);
    out.Integer("runner.pictures.last_frame_pass", lastFramePass_);
}

void TPictureFrontEnd::ReadSection(TStoredLineReader& in, const TPlotFrame& frame)
{
    width_ = frame.Right;
    height_ = frame.Bottom;
    const TPixelRect area = PlotAreaRect(frame);
    // Begin comes before the decoding, which takes the expected width and height from the image.
    image_.Begin(area);
    if (keep_.Png || keep_.FramesDir) {
        const auto pixels = PngPixels(in.Bytes("runner.pictures.image"), image_.Width(), image_.Height());
        if (!pixels || !image_.Restore(area, *pixels)) in.Fail("runner.pictures.image: not a PNG of the plot area");
    }
    if (Viewed()) {
        TScreenPoints points;
        ReadStoredFields(in, "runner.pictures.view.", points, RunStateTables().Points, MaxBodies);
        view_.RestorePoints(points);
    }
    if (keep_.Svg) svg_.ReadSection(in);
    framesWritten_ = in.Integer("runner.pictures.frames", 0, INT64_MAX);
    lastFramePass_ = in.Integer("runner.pictures.last_frame_pass", 0, INT64_MAX);
}
