// Extended arithmetic that checks every single operation: the number type
// on which a guarded routine is replayed to find its first fault.
#pragma once

#include <cmath>
#include <cstdint>

#include "numeric/extended.h"

class Checked {
public:
    constexpr Checked() = default;
    constexpr Checked(Extended v) : v_(v) {}  // NOLINT: constants mix freely with values
    constexpr Extended value() const { return v_; }

    friend Checked operator+(Checked a, Checked b) { return Result(a.v_ + b.v_); }
    friend Checked operator-(Checked a, Checked b) { return Result(a.v_ - b.v_); }
    friend Checked operator*(Checked a, Checked b) { return Result(a.v_ * b.v_); }
    friend Checked operator/(Checked a, Checked b)
    {
        if (b.v_ == 0) throw FloatError(a.v_ == 0 ? FloatFault::Invalid : FloatFault::DivideByZero);
        return Result(a.v_ / b.v_);
    }
    friend Checked operator-(Checked a) { return Checked(-a.v_); }

    friend bool operator==(Checked a, Checked b) { return a.v_ == b.v_; }
    friend bool operator<(Checked a, Checked b) { return a.v_ < b.v_; }
    friend bool operator>(Checked a, Checked b) { return a.v_ > b.v_; }

    friend Checked sqrt(Checked a)
    {
        if (a.v_ < 0) throw FloatError(FloatFault::Invalid);
        return Checked(std::sqrt(a.v_));
    }
    friend Checked atan2(Checked y, Checked x) { return Result(std::atan2(y.v_, x.v_)); }

    // Truncation keeps exactly the values strictly between -2^63 - 1 and
    // 2^63 within the signed 64-bit range; both bounds are Extended values.
    friend std::int64_t TruncateToInt64(Checked a)
    {
        constexpr Extended TwoPow63 = 9223372036854775808.0L;
        if (!(a.v_ > -(TwoPow63 + 1) && a.v_ < TwoPow63)) throw FloatError(FloatFault::Invalid);
        return static_cast<std::int64_t>(a.v_);
    }

private:
    // Operands are always finite here (a fault throws at once), so an infinite
    // result is an overflow and a NaN an invalid operation.
    static Checked Result(Extended r)
    {
        if (std::isnan(r)) throw FloatError(FloatFault::Invalid);
        if (std::isinf(r)) throw FloatError(FloatFault::Overflow);
        return Checked(r);
    }

    Extended v_ = 0;
};
