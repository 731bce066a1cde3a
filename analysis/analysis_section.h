// The analysis of a run as a section of its snapshot (docs/run-state.md):
// the conserved quantities' values after the set-up, and for every pair its
// bounds, the conditions its events are armed by, its radial rate and its
// periapsis meter, each body's escape and what it is judged by, whether
// time has stalled, and the start of the last step. With them a resumed run
// finds the same events and radial periods as the run it was taken from.
#pragma once

#include <string>
#include <vector>

#include "analysis/run_analysis.h"
#include "text/stored_lines.h"

constexpr const char* AnalysisSectionName = "analysis";

// `bodies` is the run's body count; the pairs of bodies 1..bodies are kept.
void WriteAnalysisSection(TStoredLines& out, const TRunAnalysis& analysis, int bodies);
// Reads what WriteAnalysisSection wrote into an analysis made with the same
// switches; a section whose switches differ is refused (TStoredFormatError).
// A section of format 1 (in.Format()) has the periapsis meter as today but
// not the state of today's events, nor the energy's scale: it is refused
// when events are looked for, and what dE is measured by is left not
// finite.
void ReadAnalysisSection(TStoredLineReader& in, TRunAnalysis& analysis, int bodies);

// The names of the section's fields, indexed as the file has them
// (".LO.HI", ".K"), for the format's page and its tests.
std::vector<std::string> AnalysisSectionFieldNames();
