// A file that grows by whole records appended at its end, such as an
// archive of snapshots: what was there before an append is never written
// again, and an append that fails or is cut short leaves at most a tail that
// the next append cuts off.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/file_error.h"

// Cuts the file to its first `keep` bytes (dropping what an interrupted
// append left), writes `record` after them and syncs it to the disk. When a
// write fails (a full disk) the file is cut back to `keep` bytes and
// FileError carries the reason. The file must exist with at least `keep`
// bytes; a new file is made whole with WriteFileAtomically.
void AppendRecord(const std::string& path, std::uint64_t keep, std::string_view record);
