#include "sim/tangent.h"

#include <cmath>

#include "sim/kernel.h"

void ComputeTangentRates(const TBodyState& s, const TTangent& t, TTangentRates& out)
{
    for (int k = 1; k <= s.BodyCount; ++k) {
        out.AX[k] = 0, out.AY[k] = 0, out.AZ[k] = 0;
        out.JX[k] = 0, out.JY[k] = 0, out.JZ[k] = 0;
    }
    for (int i = 1; i <= s.BodyCount; ++i)
        for (int j = i + 1; j <= s.BodyCount; ++j) {
            // The pair: d = x_i - x_j, w = v_i - v_j; its tangent:
            // e = dx_i - dx_j, o = dv_i - dv_j. They are formed axis by axis
            // where they are used, which keeps few values alive at once.
            auto d = [i, j](const TBodyArray& x) { return x[i] - x[j]; };

            // r^2 = d.d and the products d.w, d.e, d.o, w.e, summed over x, y, z.
            Extended r2 = 0, dw = 0, de = 0, dO = 0, we = 0;
            auto products = [&](const TBodyArray& x, const TBodyArray& v, const TBodyArray& tx, const TBodyArray& tv) {
                const Extended dk = d(x), wk = d(v), ek = d(tx), ok = d(tv);
                r2 = r2 + (dk * dk), dw = dw + (dk * wk), de = de + (dk * ek), dO = dO + (dk * ok), we = we + (wk * ek);
            };
            products(s.X, s.VX, t.X, t.VX), products(s.Y, s.VY, t.Y, t.VY), products(s.Z, s.VZ, t.Z, t.VZ);
            const Extended r = std::sqrt(r2);
            const Extended rs = PairRadius<Extended>(s, i, j);
            const Extended u = r - rs;

            // rdot = d.w / r, sigma = d.e / r, sigmaO = d.o / r, tau = w.e / r
            const Extended perR = 1 / r, perU = 1 / u;
            const Extended rdot = dw * perR, sigma = de * perR, sigmaO = dO * perR, tau = we * perR;

            // c = 1 / (r^2 (r - rs)^3), ru = r (r - rs), k = 3 r - rs
            const Extended c = (perR * perR) * ((perU * perU) * perU);
            const Extended ru = r * u, k = (r * 3) - rs;

            // A = (e r (r - rs) - d (3 r - rs) sigma) / (r^2 (r - rs)^3):
            // the kernel's jerk with the velocity w replaced by e.
            // B = (o r (r - rs) - (3 r - rs) (rdot e + sigma w + (sigmaO + tau) d)
            //      + q rdot sigma d) / (r^2 (r - rs)^3),
            // q = 3 (5 r^2 - 4 r rs + rs^2) / (r (r - rs)).
            // With the factors of e, o, w and d formed once for the pair:
            // A = e P - d S, B = ((o P - e Q) - w S) + d G, where
            // P = r (r - rs) c, S = (3 r - rs) sigma c, Q = (3 r - rs) rdot c,
            // G = (q rdot sigma - (3 r - rs) (sigmaO + tau)) c.
            const Extended q = (((((r * r) * 5) - ((r * rs) * 4)) + (rs * rs)) * 3) * (perR * perU);
            const Extended P = ru * c, S = (k * sigma) * c, Q = (k * rdot) * c;
            const Extended G = (((q * rdot) * sigma) - (k * (sigmaO + tau))) * c;

            // da_i += -m_j A, da_j += m_i A; the same for the jerks with B.
            const Extended mi = s.Mass[i], mj = s.NegMass[j];
            auto rates = [&](const TBodyArray& x, const TBodyArray& v, const TBodyArray& tx, const TBodyArray& tv,
                             TBodyArray& a, TBodyArray& jerk) {
                const Extended dk = d(x), wk = d(v), ek = d(tx), ok = d(tv);
                const Extended A = (ek * P) - (dk * S);
                const Extended B = (((ok * P) - (ek * Q)) - (wk * S)) + (dk * G);
                a[i] = (A * mj) + a[i], a[j] = (A * mi) + a[j];
                jerk[i] = (B * mj) + jerk[i], jerk[j] = (B * mi) + jerk[j];
            };
            rates(s.X, s.VX, t.X, t.VX, out.AX, out.JX);
            rates(s.Y, s.VY, t.Y, t.VY, out.AY, out.JY);
            rates(s.Z, s.VZ, t.Z, t.VZ, out.AZ, out.JZ);
        }
}

Extended AdvanceTangent(const TTangent& t, const TTangentRates& r, int bodyCount, Extended dt, TTangent& to)
{
    // The bodies' Taylor polynomial in dt, its powers formed once for the
    // step: x + v dt + a dt^2 / 2 + j dt^3 / 6 and v + a dt + j dt^2 / 2.
    const Extended half2 = (dt * dt) / 2, sixth3 = ((dt * dt) * dt) / 6;
    auto position = [&](Extended x, Extended v, Extended a, Extended j) {
        return (((v * dt) + x) + (a * half2)) + (j * sixth3);
    };
    auto velocity = [&](Extended v, Extended a, Extended j) { return ((a * dt) + v) + (j * half2); };
    Extended sum = 0;  // summed as SquaredNorm sums
    for (int k = 1; k <= bodyCount; ++k) {
        to.X[k] = position(t.X[k], t.VX[k], r.AX[k], r.JX[k]), sum = sum + (to.X[k] * to.X[k]);
        to.Y[k] = position(t.Y[k], t.VY[k], r.AY[k], r.JY[k]), sum = sum + (to.Y[k] * to.Y[k]);
        to.Z[k] = position(t.Z[k], t.VZ[k], r.AZ[k], r.JZ[k]), sum = sum + (to.Z[k] * to.Z[k]);
        to.VX[k] = velocity(t.VX[k], r.AX[k], r.JX[k]), sum = sum + (to.VX[k] * to.VX[k]);
        to.VY[k] = velocity(t.VY[k], r.AY[k], r.JY[k]), sum = sum + (to.VY[k] * to.VY[k]);
        to.VZ[k] = velocity(t.VZ[k], r.AZ[k], r.JZ[k]), sum = sum + (to.VZ[k] * to.VZ[k]);
    }
    return sum;
}

Extended SquaredNorm(const TTangent& t, int bodyCount)
{
    Extended sum = 0;
    for (int k = 1; k <= bodyCount; ++k) {
        sum = sum + (t.X[k] * t.X[k]), sum = sum + (t.Y[k] * t.Y[k]), sum = sum + (t.Z[k] * t.Z[k]);
        sum = sum + (t.VX[k] * t.VX[k]), sum = sum + (t.VY[k] * t.VY[k]), sum = sum + (t.VZ[k] * t.VZ[k]);
    }
    return sum;
}
