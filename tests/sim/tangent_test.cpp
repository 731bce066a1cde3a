#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sim/kernel.h"
#include "sim/tangent.h"
#include "tests/support/fixtures.h"

namespace {

const Extended rsOf1e7 = (1e7L * 2) / LightSpeedSquared;

// A tangent with no two components alike and none zero, so that every term
// of the Jacobian and of its derivative shows: dx of order 1, dv of order
// `speed`.
TTangent SomeTangent(int bodyCount, Extended speed)
{
    TTangent t;
    for (int k = 1; k <= bodyCount; ++k) {
        t.X[k] = 0.7L - (0.31L * k), t.Y[k] = -0.2L + (0.17L * k), t.Z[k] = 0.4L - (0.23L * k);
        t.VX[k] = (-0.5L + (0.29L * k)) * speed, t.VY[k] = (0.9L - (0.37L * k)) * speed;
        t.VZ[k] = (0.1L + (0.13L * k)) * speed;
    }
    return t;
}

struct Case {
    std::string name;
    TBodyState state;
    bool newtonian;
    Extended speed;  // the scale of the tangent's dv
};

std::vector<Case> Cases()
{
    // Circular speed of a light body at r around 1e7: sqrt(m r) / (r - rs).
    auto nearRs = [](Extended r) { return std::sqrt(1e7L * r) / (r - rsOf1e7); };
    const Extended r15 = rsOf1e7 * 1.5L, r101 = rsOf1e7 * 1.01L, r1001 = rsOf1e7 * 1.001L;
    return {
        {"unit masses in 3D",
         MakeState({{0.1L, -0.3L, 0.2L, 0.5L, 0.1L, -0.2L, 1}, {1.3L, 0.4L, -0.1L, -0.1L, 0.7L, 0.3L, 1}}), false, 1},
        {"heavier second body",
         MakeState({{0.1L, -0.3L, 0.2L, 0.5L, 0.1L, -0.2L, 1}, {1.3L, 0.4L, -0.1L, -0.1L, 0.7L, 0.3L, 3}}), false, 1},
        {"rosette at periapsis", MakeState({{0, 0, 0, 0, 0, 0, 1e7L}, {1, 0.01L, 0.02L, 30, 4180, -50, 1}}), false,
         4000},
        {"1.5 rs", MakeState({{0, 0, 0, 0, 0, 0, 1e7L}, {r15, 0, 0, 400, nearRs(r15), 300, 1}}), false, 4000},
        {"1.01 rs", MakeState({{0, 0, 0, 0, 0, 0, 1e7L}, {0, r101, 0, nearRs(r101), -700, 200, 1}}), false, 4000},
        {"1.001 rs, heavy body second", MakeState({{0, 0, r1001, nearRs(r1001), 90, -60, 2}, {0, 0, 0, 0, 0, 0, 1e7L}}),
         false, 4000},
        {"Newtonian switch where the pair would be inside rs",
         MakeState({{0, 0, 0, 0, 0, 0, 1e7L}, {0.1L, 0.05L, -0.02L, 3000, 9000, 500, 1}}), true, 4000},
        {"Newtonian switch, three bodies",
         MakeState({{1, 0, 0, 0, 0.5L, 0, 1},
                    {-0.5L, 0.8L, 0.1L, -0.4L, -0.3L, 0.1L, 2},
                    {-0.4L, -0.9L, -0.2L, 0.3L, 0, -0.2L, 0.5L}}),
         true, 1},
        {"four bodies, unequal masses, a massless one",
         MakeState({{0.3L, 0.2L, -0.1L, 0.1L, 0.6L, 0.2L, 3e6L},
                    {1.9L, -0.2L, 0.3L, -0.3L, 1800, 0.1L, 2},
                    {-0.8L, 1.1L, 0.4L, 0.7L, -0.4L, 0.3L, 1e6L},
                    {0.5L, -1.2L, -0.6L, 0.2L, 0.1L, -0.5L, 0}}),
         false, 1000},
    };
}

// The kernel's accelerations and jerks at the state.
TBodyState Kernel(TBodyState s)
{
    ComputeAccelJerkUnchecked(s);
    return s;
}

// The least distance of a pair from its rs, which bounds the step of the
// differences.
Extended LeastGap(const TBodyState& s)
{
    Extended least = INFINITY;
    for (int i = 1; i <= s.BodyCount; ++i)
        for (int j = i + 1; j <= s.BodyCount; ++j) {
            const Extended dx = s.X[i] - s.X[j], dy = s.Y[i] - s.Y[j], dz = s.Z[i] - s.Z[j];
            least = std::min(least, std::sqrt(dx * dx + dy * dy + dz * dz) - PairRadius<Extended>(s, i, j));
        }
    return least;
}

// The largest difference between two columns of the bodies, against the
// largest entry of the second.
Extended RelativeDifference(const std::vector<const TBodyArray*>& got, const std::vector<const TBodyArray*>& want,
                            int count)
{
    Extended largest = 0, scale = 0;
    for (std::size_t c = 0; c < got.size(); ++c)
        for (int k = 1; k <= count; ++k) {
            largest = std::max(largest, std::fabs((*got[c])[k] - (*want[c])[k]));
            scale = std::max(scale, std::fabs((*want[c])[k]));
        }
    return largest / scale;
}

// Central differences of the kernel along the tangent: its accelerations
// moved by h dx against J dx, its jerks moved by h (dx, dv) against
// (dJ/dt) dx + J dv. The step is a power of two a few millionths of the
// least gap r - rs, and the tangent the difference of the two states the
// kernel ran on, so that rounding the moved states changes nothing.
TEST(TangentRates, AgreeWithCentralDifferencesOfTheKernel)
{
    for (const Case& c : Cases()) {
        TBodyState s = c.state;
        s.Newtonian = c.newtonian;
        const int n = s.BodyCount;
        const TTangent raw = SomeTangent(n, c.speed);
        const Extended h = std::ldexp(1.0L, std::ilogb(LeastGap(s)) - 18);

        TBodyState plus = s, minus = s;
        TTangent used;
        auto move = [&](const TBodyArray& x, const TBodyArray& dx, TBodyArray TBodyState::*column,
                        TBodyArray& tangent) {
            for (int k = 1; k <= n; ++k) {
                (plus.*column)[k] = x[k] + (h * dx[k]);
                (minus.*column)[k] = x[k] - (h * dx[k]);
                tangent[k] = ((plus.*column)[k] - (minus.*column)[k]) / (h * 2);
            }
        };
        move(s.X, raw.X, &TBodyState::X, used.X), move(s.Y, raw.Y, &TBodyState::Y, used.Y);
        move(s.Z, raw.Z, &TBodyState::Z, used.Z), move(s.VX, raw.VX, &TBodyState::VX, used.VX);
        move(s.VY, raw.VY, &TBodyState::VY, used.VY), move(s.VZ, raw.VZ, &TBodyState::VZ, used.VZ);

        const TBodyState kp = Kernel(plus), km = Kernel(minus);
        TBodyState diff;
        for (TBodyArray TBodyState::*column :
             {&TBodyState::AX, &TBodyState::AY, &TBodyState::AZ, &TBodyState::JX, &TBodyState::JY, &TBodyState::JZ})
            for (int k = 1; k <= n; ++k) (diff.*column)[k] = ((kp.*column)[k] - (km.*column)[k]) / (h * 2);

        TTangentRates rates;
        ComputeTangentRates(s, used, rates);
        const Extended da = RelativeDifference({&rates.AX, &rates.AY, &rates.AZ}, {&diff.AX, &diff.AY, &diff.AZ}, n);
        const Extended dj = RelativeDifference({&rates.JX, &rates.JY, &rates.JZ}, {&diff.JX, &diff.JY, &diff.JZ}, n);
        EXPECT_LT(static_cast<double>(da), 1e-9) << c.name;
        EXPECT_LT(static_cast<double>(dj), 1e-9) << c.name;
    }
}

}  // namespace
