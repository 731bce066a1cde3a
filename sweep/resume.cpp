/*
 * Reads from a job's checkpoint how far its run had come, cuts the rows file back to that point
 * and builds the arguments that continue the run. CheckpointArguments and ResumeArguments name the
 * same file, JobCheckpointFile, which the readers here open in the job's folder.
 */
#include "sweep/resume.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "files/regular_file.h"
#include "sweep/files.h"
#include "sweep/plan.h"
#include "text/number_format.h"

namespace fs = std::filesystem;

namespace {

std::string In(const std::string& dir, const char* file) { return dir + "/" + file; }

// The value of a line "KEY VALUE" among the checkpoint's first `lines`
// lines, read as a whole number.
std::optional<std::int64_t> CheckpointNumber(const std::string& jobDir, const std::string& key, std::size_t lines)
{
    std::ifstream in(In(jobDir, JobCheckpointFile), std::ios::binary);
    std::string line;
    // The space after the key keeps "pass" from matching a line that starts with "passes". A file
    // that cannot be opened yields no line, and so no number.
    for (std::size_t i = 0; i < lines && std::getline(in, line); ++i)
        if (line.starts_with(key + " ")) return ParseInteger(line.substr(key.size() + 1));
    return std::nullopt;
}

}  // namespace

std::vector<std::string> CheckpointArguments(std::size_t passes)
{
    return {"--checkpoint", JobCheckpointFile, "--checkpoint-every", std::to_string(passes)};
}

// The pass stands in the checkpoint's header, a few lines from its start.
std::optional<std::int64_t> CheckpointPass(const std::string& jobDir) { return CheckpointNumber(jobDir, "pass", 8); }

std::vector<std::string> ResumeArguments(const std::vector<std::string>& arguments)
{
    std::vector<std::string> resumed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Drops the option together with its value: "--setup A --passes 500" becomes "--passes 500
        // --resume" and the checkpoint's name. A "--setup" standing last, with no value, is kept.
        if (arguments[i] == "--setup" && i + 1 < arguments.size()) {
            ++i;
            continue;
        }
        resumed.push_back(arguments[i]);
    }
    resumed.insert(resumed.end(), {"--resume", JobCheckpointFile});
    return resumed;
}

void KeepRowsUpToCheckpoint(const std::string& jobDir, const std::string& rowsFile)
{
    // The largest size as limit searches the whole checkpoint, not just its header.
    const std::optional<std::int64_t> bytes =
        CheckpointNumber(jobDir, "runner.outputs.standard_output", static_cast<std::size_t>(-1));
    // The rows may run to gigabytes: they are cut in place, never read. A
    // resume cut short cuts them again.
    const fs::path rows = In(jobDir, rowsFile.c_str());
    std::error_code error;
    // Looks at the path itself, so a symbolic link is refused below and not followed.
    const fs::file_status kind = fs::symlink_status(rows, error);
    const std::uintmax_t size = fs::is_regular_file(kind) ? fs::file_size(rows, error) : 0;
    // The sign is tested before the cast, which would turn a negative number into a huge one. A
    // checkpoint that counts more bytes than the file holds is refused, as the missing rows cannot
    // be restored.
    if (!bytes || *bytes < 0 || error || (fs::exists(kind) && !fs::is_regular_file(kind)) ||
        static_cast<std::uint64_t>(*bytes) > size)
        throw SweepError("the checkpoint of " + jobDir + " does not match its " + rowsFile +
                         "; remove both to run the job from its start");
    // With 4096 bytes in the checkpoint and 5000 in the file, the last 904 go; at equal sizes the
    // file is left untouched.
    if (static_cast<std::uint64_t>(*bytes) < size) {
        try {
            CutRegularFile(rows, static_cast<std::uintmax_t>(*bytes));
        } catch (const FileError& e) {
            throw SweepError(e.what());
        }
    }
}

std::optional<std::int64_t> PassesAsked(const std::vector<std::string>& arguments)
{
    // The first "--passes" counts. Without one, or with no word after it, there is no number.
    const auto passes = std::find(arguments.begin(), arguments.end(), "--passes");
    if (passes == arguments.end() || passes + 1 == arguments.end()) return std::nullopt;
    return ParseInteger(*(passes + 1));
}
