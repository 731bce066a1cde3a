#include "analysis/periapsis_meter.h"

#include "analysis/precession.h"

void TPeriapsisMeter::Begin(const TRelative& now)
{
    *this = TPeriapsisMeter{};
    reference_ = now;
}

std::optional<TMeasuredAdvance> TPeriapsisMeter::AfterPass(const TRelative& now, const TRelative* passage, Extended t)
{
    std::optional<TMeasuredAdvance> completed;
    if (passage) {
        const Extended sincePassage = AngleBetween(reference_, *passage);
        if (passed_) {
            ++periods_;
            completed = TMeasuredAdvance{periods_, t, (referenceAngle_ + sincePassage) - (Pi * 2), t - lastT_};
        }
        passed_ = true;
        lastT_ = t;
        referenceAngle_ = -sincePassage;
    }
    const Extended dot = ((reference_.X * now.X) + (reference_.Y * now.Y)) + (reference_.Z * now.Z);
    if (!(dot > 0)) {
        referenceAngle_ = AngleBetween(reference_, now) + referenceAngle_;
        reference_ = now;
    }
    return completed;
}
