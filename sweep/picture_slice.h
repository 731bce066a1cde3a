// A picture shows one varied field as a line or two as a heat map. Of a
// sweep over more, it shows the slice where the later fields keep the texts
// of the sweep's first job, and says so, in its title and on standard
// error, so that it never passes for a picture of every job.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sweep/gather.h"

// Whether the picture is a line over the first varied field: one field, or
// zipped fields whose first takes a text of its own in every job.
bool ChartsAsLine(const TResults& results);

// The later fields' columns and the texts the picture holds them at; none
// when it shows every job.
std::vector<std::pair<std::string, std::string>> PictureSlice(const TResults& results);

// "vx3 = 1, m3 = 0,5"
std::string SliceText(const std::vector<std::pair<std::string, std::string>>& slice);
