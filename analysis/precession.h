// What theory says of the advance of a pair's periapsis per radial period.
#pragma once

#include "numeric/extended.h"

struct TAdvance {
    Extended Angle;   // radians per radial period; not finite when unknown
    Extended Period;  // the radial period
};

// Exact for an isolated pair with turning points rp < ra:
// 2 int_rp^ra l dr / (r^2 sqrt(g)) - 2 pi and 2 int_rp^ra dr / sqrt(g), with
// g = 2 (eps + mu / (r - rs)) - l^2 / r^2, by quadrature (mu is implied by
// the turning points, eps and l).
TAdvance PredictedAdvance(Extended rs, Extended eps, Extended ell, Extended rp, Extended ra);

// Far from rs the pseudo-Newtonian force advances the periapsis by
// 2 pi rs / (a (1 - e^2)) = 4 pi m_h / (c^2 a (1 - e^2)), m_h the heavier
// mass, where the first-order relativistic value is 6 pi mu / (c^2 a (1 - e^2)).
// Both are 0 in a Newtonian run (c infinite).
Extended FarFieldAdvance(Extended rs, Extended a, Extended e);
Extended FirstOrderAdvance(Extended mu, Extended a, Extended e, bool newtonian);

constexpr Extended Pi = 3.14159265358979323846264338327950288L;
