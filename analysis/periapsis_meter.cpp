/*
 * Adds up the angle a pair turns through between least distances, in pieces measured from a moving
 * reference position. Begin must come first, then AfterPass once per pass, so that no piece grows
 * past a half turn unseen.
 */
#include "analysis/periapsis_meter.h"

#include "analysis/precession.h"

void TPeriapsisMeter::Begin(const TRelative& now)
{
    *this = TPeriapsisMeter{};
    MoveReference(now);
}

void TPeriapsisMeter::MoveReference(const TRelative& now)
{
    reference_ = now;
    quickX_ = static_cast<double>(now.X), quickY_ = static_cast<double>(now.Y), quickZ_ = static_cast<double>(now.Z);
}

std::optional<TMeasuredAdvance> TPeriapsisMeter::AfterPass(const TBodyState& state, int i, int j,
                                                           const TQuickRelative& quick, const TRelative* passage,
                                                           Extended t)
{
    std::optional<TMeasuredAdvance> completed;
    if (passage) {
        // The passage is measured before the reference may move below, because referenceAngle_
        // belongs to the old reference.
        const Extended sincePassage = AngleBetween(reference_, *passage);
        if (passed_) {
            ++periods_;
            // If the reference stands at 5 and the passage 1.3832 beyond it, the advance is 6.3832
            // - 6.2832 = 0.1.
            completed = TMeasuredAdvance{periods_, t, (referenceAngle_ + sincePassage) - (Pi * 2), t - lastT_};
        }
        passed_ = true;
        lastT_ = t;
        // Angles now count from this passage, which lies ahead of the reference, so the reference
        // gets a negative angle.
        referenceAngle_ = -sincePassage;
    }
    const double dot = ((quickX_ * quick.X) + (quickY_ * quick.Y)) + (quickZ_ * quick.Z);
    if (!(dot > 0)) {
        const TRelative now = RelativeNow(state, i, j);
        referenceAngle_ = AngleBetween(reference_, now) + referenceAngle_;
        MoveReference(now);
    }
    return completed;
}
