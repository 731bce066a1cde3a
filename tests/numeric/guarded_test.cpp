#include <gtest/gtest.h>

#include <concepts>
#include <limits>
#include <utility>

#include "sim/body_view.h"

namespace {

constexpr Extended kMax = std::numeric_limits<Extended>::max();

template <class Routine, class... Args>
concept Guardable = requires(Routine routine, Args&&... args)
{
    Guarded(routine, std::forward<Args>(args)...);
};

TEST(Guarded, FirstFaultyOperationDecidesTheMessage)
{
    // An overflow followed by a division by zero reports the overflow, although
    // both flags are raised by the time the routine returns.
    ClearFloatFlags();
    const Extended zero = 0;
    try {
        Guarded([](auto max, auto divisor) { return 1 / divisor + max * 4; }, kMax, zero);
        FAIL() << "no fault reported";
    } catch (const FloatError& e) {
        EXPECT_EQ(e.fault(), FloatFault::Overflow);
    }
}

TEST(Guarded, AFlagRaisedOutsideTheRoutineIsNoFault)
{
    ClearFloatFlags();
    volatile Extended zero = 0;
    volatile Extended spurious = 1 / zero;  // raised by code outside any routine
    (void)spurious;
    const Extended result = Guarded([](auto three) { return three / 2; }, Extended(3));
    EXPECT_EQ(result, 1.5L);
    EXPECT_FALSE(FaultFlagRaised());
}

TEST(Guarded, ARoutineWritesThroughItsView)
{
    TBodyState s;
    s.BodyCount = 1;
    s.X[1] = kMax;
    ClearFloatFlags();
    try {
        Guarded([](auto bodies) { bodies.AX[1] = bodies.X[1] * 2; }, s);
        FAIL() << "no fault reported";
    } catch (const FloatError& e) {
        EXPECT_EQ(e.fault(), FloatFault::Overflow);
    }
    Guarded([](auto bodies) { bodies.AX[1] = bodies.X[1] / 2; }, s);
    EXPECT_EQ(s.AX[1], kMax / 2);
    // A stored value copied to another, on either number type.
    Guarded([](auto bodies) { bodies.AY[1] = bodies.X[1]; }, s);
    Replay([](auto bodies) { bodies.AZ[1] = bodies.X[1]; }, s);
    EXPECT_EQ(s.AY[1], kMax);
    EXPECT_EQ(s.AZ[1], kMax);
}

// The idiom, held by the compiler: a routine computes only on its number
// type, so a replay on Checked checks every operation.
TEST(Guarded, ARoutineComputesOnlyOnItsNumberType)
{
    TBodyState state;
    Extended value = 1;

    // A routine that captures anything could compute on the stored Extended
    // values behind the replay's back: refused.
    auto capturesState = [&state](auto) { return state.X[1] - state.X[2]; };
    auto capturesValue = [value](auto x) { return x * value; };
    static_assert(!Guardable<decltype(capturesState), Extended&>);
    static_assert(!Guardable<decltype(capturesValue), Extended&>);

    // Stored values that are not Extended, or not seen through a view, are
    // refused as arguments.
    auto first = [](auto x) { return x; };
    static_assert(!Guardable<decltype(first), double&>);
    static_assert(!Guardable<decltype(first), TBodyArray&>);
    static_assert(Guardable<decltype(first), Extended&>);
    static_assert(Guardable<decltype(first), const TBodyState&>);

    // On Checked, every argument and every stored value reads as a Checked,
    // arithmetic on them gives a Checked, and nothing turns one back into
    // an Extended.
    static_assert(std::same_as<decltype(AsNumber<Checked>(value)), Checked>);
    using Reading = decltype(AsNumber<Checked>(std::as_const(state)));
    using Writing = decltype(AsNumber<Checked>(state));
    static_assert(std::same_as<decltype(std::declval<Reading>().X[1] - std::declval<Reading>().X[2]), Checked>);
    static_assert(std::same_as<decltype(std::declval<Writing>().X[1] - std::declval<Writing>().X[2]), Checked>);
    static_assert(std::same_as<decltype(std::declval<Writing>().X[1] * value), Checked>);
    static_assert(!std::is_constructible_v<Extended, Checked>);
    static_assert(!std::is_constructible_v<Extended, decltype(std::declval<Writing>().X[1])>);

    // On Extended, the same routine works on the stored values themselves.
    static_assert(std::same_as<decltype(AsNumber<Extended>(state).X[1]), Extended&>);
    (void)capturesState, (void)capturesValue, (void)first;
}

}  // namespace
