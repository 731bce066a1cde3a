// The temporaries of the files being written, known to a signal handler
// that ends the process at once: it removes them, so that no half-written
// file stays beside the name it was meant for.
#pragma once

// A temporary that now exists. The text must stay as it is until it is
// forgotten. Beyond a fixed number of them at once the rest are not kept.
void KeepTemporary(const char* path);
// Renamed or removed by its owner.
void ForgetTemporary(const char* path);
// Removes every kept temporary; async-signal-safe.
void RemoveTemporaries();
