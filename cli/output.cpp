/*
 * Counts the bytes the stream accepts and keeps the first error, after which Print, Write and
 * Flush do nothing.
 */
#include "cli/output.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

void TCheckedOutput::Print(const char* format, ...)
{
    if (Lost()) return;
    std::va_list arguments;
    va_start(arguments, format);
    // Cleared so that Fail cannot report an errno left by some earlier call.
    errno = 0;
    const int written = std::vfprintf(out_, format, arguments);
    va_end(arguments);
    if (written < 0) Fail();
    else written_ += written;
}

void TCheckedOutput::Write(std::string_view text)
{
    if (Lost()) return;
    errno = 0;
    // A short write adds nothing to written_, although part of the text may have gone out.
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) Fail();
    else written_ += static_cast<std::int64_t>(text.size());
}

void TCheckedOutput::Flush()
{
    if (Lost()) return;
    errno = 0;
    // Buffered bytes may fail only here, after they were counted.
    if (std::fflush(out_) != 0 || std::ferror(out_)) Fail();
}

// A stream can fail without setting errno, by an error flag left from
// before.
void TCheckedOutput::Fail() { error_ = errno != 0 ? errno : EIO; }

std::string TCheckedOutput::LostMessage() const
{
    return std::string("cannot write the output: ") + std::strerror(error_);
}

std::string CannotWrite(const std::string& path, const std::string& reason)
{
    return "cannot write '" + path + "': " + reason;
}
