// A stdio stream whose writes a signal cannot cut. When write() fails,
// stdio drops the part of its buffer that did not go out, so a write that
// a signal handler interrupts (EINTR) would cut a row in two: a handler set
// without SA_RESTART (as Python sets its own) interrupts a write to a full
// pipe, FIFO or terminal, and a network or FUSE file system can report the
// interruption whatever the handler asked for. This stream writes again
// after an interruption and goes on after a part written, until everything
// is out or a real error (a full disk, a closed pipe) stops it.
#pragma once

#include <cstdio>

// A stream that writes to `fd` and closes it with fclose. It is buffered
// as stdio buffers a stream of its own: by lines on a terminal, else fully.
// Null, with errno set, when it cannot be made.
std::FILE* OpenRetriedStream(int fd);
