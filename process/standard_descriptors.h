// A program started with descriptor 0, 1 or 2 closed would hand that number
// to the first file it opens, and its messages or rows would land in that
// file (a lock file, a table).
#pragma once

// Fills each closed one of descriptors 0-2 with /dev/null opened for
// reading: a write to it still fails as on a closed descriptor.
void FillMissingStandardDescriptors();
