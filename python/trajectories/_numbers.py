"""Numbers given for field texts, written as texts the run reads as the very
value meant: a str as it is; an int, a Decimal and an np.longdouble exactly;
a Fraction as the 80-bit value nearest to it; a binary float as the binary
value it is, with a warning when that is not what its digits read as."""

import os
import sys
import warnings
from decimal import Decimal
from fractions import Fraction
from numbers import Integral

import numpy as np

from . import _trajectories as _engine

# Extended: a 64-bit significand with its leading bit, an exponent biased
# by 16383; the least subnormal is 2**-16445.
_SIGNIFICAND_BITS = 64
_BIAS = 16383
_LEAST_EXPONENT = -16445


class BinaryFloatWarning(UserWarning):
    """A binary float given for a field whose value is not that of its
    digits read in 80 bits: 0.9 is the double 0.900000000000000022204...,
    which the run takes exactly, while the text "0.9" reads as the 80-bit
    value nearest to 0.9."""


def warn_caller(message, category):
    """Warns at the first frame outside this package: the user's call."""
    package = os.path.dirname(__file__)
    frame, level = sys._getframe(0), 1
    while frame is not None and os.path.dirname(frame.f_code.co_filename) == package:
        frame, level = frame.f_back, level + 1
    warnings.warn(message, category, stacklevel=level)


def _nearest_extended(value):
    """The 80 bits of the value nearest to a Fraction, ties to even: the
    64-bit significand, then the sign and the biased exponent."""
    magnitude = abs(value)
    if magnitude == 0:
        return bytes(10)
    n, d = magnitude.numerator, magnitude.denominator
    # value = significand * 2**exponent with a significand of 64 bits, or
    # fewer among the subnormals.
    exponent = max(n.bit_length() - d.bit_length() - _SIGNIFICAND_BITS, _LEAST_EXPONENT)
    while True:
        scaled_n, scaled_d = (n << -exponent, d) if exponent < 0 else (n, d << exponent)
        if scaled_n // scaled_d >= 2**_SIGNIFICAND_BITS:
            exponent += 1
        elif scaled_n // scaled_d < 2**(_SIGNIFICAND_BITS - 1) and exponent > _LEAST_EXPONENT:
            exponent -= 1
        else:
            break
    significand, remainder = divmod(scaled_n, scaled_d)
    if 2 * remainder > scaled_d or (2 * remainder == scaled_d and significand % 2 == 1):
        significand += 1
    if significand == 2**_SIGNIFICAND_BITS:
        significand, exponent = significand // 2, exponent + 1
    biased = exponent + _SIGNIFICAND_BITS - 1 + _BIAS if significand >= 2**(_SIGNIFICAND_BITS - 1) else 0
    if biased >= 2 * _BIAS + 1:
        raise OverflowError
    sign = 0x8000 if value < 0 else 0
    return significand.to_bytes(8, "little") + (sign | biased).to_bytes(2, "little")


def number_text(name, value, separator):
    """A field's text for `value`, named `name` in messages."""
    if isinstance(value, str):
        return value
    if isinstance(value, (bool, np.bool_)):
        raise TypeError(f"{name} takes a str or a number, not {type(value).__name__}")
    if isinstance(value, Integral):
        return str(int(value))
    if isinstance(value, Decimal):
        if not value.is_finite():
            raise ValueError(f"{name} must be finite, not {value!r}")
        return str(value).replace(".", separator)
    if isinstance(value, Fraction):
        try:
            return _engine.number_text(_nearest_extended(value), separator)
        except OverflowError:
            raise ValueError(f"{name} lies beyond the 80-bit range") from None
    if isinstance(value, (float, np.floating)):
        exact = np.longdouble(value)
        if not np.isfinite(exact):
            raise ValueError(f"{name} must be finite, not {value!r}")
        if not isinstance(value, np.longdouble):
            _warn_if_not_its_digits(name, value)
        return _engine.number_text(exact.tobytes(), separator)
    raise TypeError(f"{name} takes a str or a number, not {type(value).__name__}")


def _warn_if_not_its_digits(name, value):
    digits = str(value)
    if np.longdouble(digits) == np.longdouble(value):
        return
    warn_caller(f"{name} = {digits} is a binary float, exactly {Decimal(float(value))}: the run takes that value, "
                f"not the 80-bit value of the text '{digits}' (give the text, a Decimal or a Fraction for that)",
                BinaryFloatWarning)
