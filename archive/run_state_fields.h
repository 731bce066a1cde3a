// The field tables of the records a run carries: its origin, its run
// variables, the bodies, the pair tables, the plot frame and the screen
// points. SnapshotText and SnapshotFromText go through them, and so do the
// format's page and its tests.
#pragma once

#include <span>

#include "archive/snapshot.h"
#include "text/stored_fields.h"

// Each table with the prefix of its names in the file.
struct TRunStateTables {
    std::span<const TStoredField<TRunState>> RunVariables;  // "run."
    std::span<const TStoredField<TBodyState>> Bodies;       // "body.": bodies 1..MaxBodies
    std::span<const TStoredField<TPairElements>> Pairs;     // "pair.": pairs of bodies 1..BodyCount
    std::span<const TStoredField<TPlotFrame>> Frame;        // "frame."
    std::span<const TStoredField<TScreenPoints>> Points;    // "points.": bodies 1..MaxBodies
    std::span<const TStoredField<TZoom>> Zoom;              // "origin.view.zoom."
};
const TRunStateTables& RunStateTables();
