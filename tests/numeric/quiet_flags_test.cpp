// The guard that keeps arithmetic between guarded routines from leaving a
// fault flag for the run's checks, and leaves one that was there before.
#include <gtest/gtest.h>

#include "numeric/quiet_flags.h"

namespace {

void RaiseDivideByZero()
{
    volatile Extended zero = 0;
    volatile Extended quotient = 1 / zero;
    (void)quotient;
}

struct TCase {
    const char* Name;
    bool RaisedBefore, RaisedWhileGuarded, RaisedAfter;
};

TEST(QuietFlags, ClearsOnlyTheFlagsRaisedWhileItLived)
{
    const TCase cases[] = {
        {"nothing raised", false, false, false},
        {"raised while it lived", false, true, false},
        {"raised before it came", true, false, true},
        {"raised before and while", true, true, true},
    };
    for (const TCase& c : cases) {
        ClearFloatFlags();
        if (c.RaisedBefore) RaiseDivideByZero();
        {
            TQuietFlags quiet;
            if (c.RaisedWhileGuarded) RaiseDivideByZero();
            EXPECT_EQ(FaultFlagRaised(), c.RaisedBefore || c.RaisedWhileGuarded) << c.Name;
        }
        EXPECT_EQ(FaultFlagRaised(), c.RaisedAfter) << c.Name;
    }
    ClearFloatFlags();
}

}  // namespace
