// The run's keys while a popup menu or dialog of the program takes them: the
// watcher of the keyboard and the popup hear of a key each on their own, so
// the press that closes a popup can reach the run's state after the popup
// has gone. It is still the popup's.
#include <gtest/gtest.h>

#include "gui/key_state.h"

namespace {

struct TLatePress {
    const char* Name;
    std::uint32_t LastOwnedKey;  // server time of the popup's last key; 0: none
    std::uint32_t PressedAt;     // server time of the press heard after it closed
    bool RunSeesIt;
};

class LatePress : public testing::TestWithParam<TLatePress> {};

TEST_P(LatePress, CountsForTheRunOnlyWhenLaterThanThePopupsLastKey)
{
    const TLatePress& c = GetParam();
    TKeyState state;
    state.SetIgnoring(true);
    state.SetIgnoring(false, c.LastOwnedKey);
    state.Press(TKey::Escape, c.PressedAt);
    state.Release(TKey::Escape);
    EXPECT_EQ(state.Test(TKey::Escape), c.RunSeesIt);
}

INSTANTIATE_TEST_SUITE_P(Cases, LatePress,
                         testing::Values(TLatePress{"TheKeyThatClosedIt", 5000, 5000, false},
                                         TLatePress{"AnEarlierKey", 5000, 4990, false},
                                         TLatePress{"AKeyAfterItClosed", 5000, 5001, true},
                                         TLatePress{"ClosedByTheMouse", 0, 5000, true},
                                         TLatePress{"TimeUnknown", 5000, 0, true},
                                         TLatePress{"AcrossTheServerClocksWrap", 0xFFFFFFF0u, 0x10u, true},
                                         TLatePress{"BeforeTheWrap", 0x10u, 0xFFFFFFF0u, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(LatePress, TheMarkIsForgottenAtTheFirstLaterPress)
{
    TKeyState state;
    state.SetIgnoring(true);
    state.SetIgnoring(false, 5000);
    state.Press(TKey::Space, 6000);
    EXPECT_TRUE(state.Test(TKey::Space));
    state.Release(TKey::Space);
    state.Press(TKey::Escape, 4000);  // a clock far behind: no longer measured against the popup
    EXPECT_TRUE(state.Test(TKey::Escape));
}

}  // namespace
