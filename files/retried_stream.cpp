#include "files/retried_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

int DescriptorOf(void* cookie) { return static_cast<int>(reinterpret_cast<std::intptr_t>(cookie)); }

// How many bytes went out: all of them, or those before the error that
// errno names.
ssize_t WriteAll(void* cookie, const char* data, std::size_t size)
{
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(DescriptorOf(cookie), data + written, size - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR) continue;
        else break;
    }
    return static_cast<ssize_t>(written);
}

// Linux releases the descriptor also when close() reports an interruption;
// closing it again could close a file opened meanwhile.
int Close(void* cookie) { return ::close(DescriptorOf(cookie)) == 0 || errno == EINTR ? 0 : -1; }

}  // namespace

std::FILE* OpenRetriedStream(int fd)
{
    const cookie_io_functions_t functions{nullptr, WriteAll, nullptr, Close};
    std::FILE* stream = fopencookie(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)), "w", functions);
    // stdio cannot see the descriptor behind a cookie, so it would buffer a
    // terminal's rows in blocks.
    if (stream && isatty(fd)) std::setvbuf(stream, nullptr, _IOLBF, BUFSIZ);
    return stream;
}
