/*
 * Reports a pair when it crosses its plunge radius inwards, not while it stays inside. Begin must
 * run first, since it fills the squared radii and the inside flags that AfterPass compares with.
 * Each pass then replaces those flags.
 */
#include "analysis/plunge_watch.h"

#include "numeric/quiet_flags.h"

namespace {

// The positions only: half the conversions of the bodies in double.
struct TQuickPositions {
    std::array<double, MaxBodies + 1> X, Y, Z;
    explicit TQuickPositions(const TBodyState& s)
    {
        for (int k = 1; k <= s.BodyCount; ++k)
            X[k] = static_cast<double>(s.X[k]), Y[k] = static_cast<double>(s.Y[k]), Z[k] = static_cast<double>(s.Z[k]);
    }
    double R2(int i, int j) const
    {
        const double dx = X[j] - X[i], dy = Y[j] - Y[i], dz = Z[j] - Z[i];
        return ((dx * dx) + (dy * dy)) + (dz * dz);
    }
};

}  // namespace

void TPlungeWatch::Begin(const TBodyState& s)
{
    TQuietFlags quiet;
    const TQuickPositions at(s);
    for (int i = 1; i <= s.BodyCount; ++i)
        for (int j = i + 1; j <= s.BodyCount; ++j) {
            plungeR2_[i][j] = PairBoundsOf(s, i, j).PlungeR2;
            // A pair that starts inside is not reported until it has left and come back.
            inside_[i][j] = at.R2(i, j) < plungeR2_[i][j];
        }
}

std::optional<TPlungedPair> TPlungeWatch::AfterPass(const TBodyState& s)
{
    TQuietFlags quiet;
    const TQuickPositions at(s);
    std::optional<TPlungedPair> plunged;
    for (int i = 1; i <= s.BodyCount; ++i)
        for (int j = i + 1; j <= s.BodyCount; ++j) {
            const bool inside = at.R2(i, j) < plungeR2_[i][j];
            // If pairs (1,2) and (1,3) enter in one pass, only (1,2) is returned; the loop still
            // runs on so that the flags of later pairs stay current.
            if (inside && !inside_[i][j] && !plunged) plunged = TPlungedPair{i, j};
            inside_[i][j] = inside;
        }
    return plunged;
}
