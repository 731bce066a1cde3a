// The picture of one figure of a sweep's results.
#pragma once

#include <string>

#include "sweep/gather.h"

// A line chart of `figure` over the one varied field, or a heat map over the
// first two (the second on the vertical axis; a zipped sweep is charted over
// its first field; of more fields, the slice PictureSlice names).
void WriteFigurePicture(const TResults& results, const std::string& figure, const std::string& path);
