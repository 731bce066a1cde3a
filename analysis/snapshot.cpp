/*
 * Gathers the conserved quantities and the physics of each pair, in the order (1,2), (1,3) and so
 * on, leaving Megno without a value.
 */
#include "analysis/snapshot.h"

#include "numeric/quiet_flags.h"

TAnalysisSnapshot SnapshotOf(std::int64_t pass, Extended t, const TBodyState& state, const TConservedBaseline& baseline)
{
    TQuietFlags quiet;
    TAnalysisSnapshot s{pass, t, SampleConserved(state, baseline), {}};
    for (int i = 1; i <= state.BodyCount; ++i)
        for (int j = i + 1; j <= state.BodyCount; ++j) s.Pairs.push_back(PairPhysicsOf(state, i, j));
    return s;
}
