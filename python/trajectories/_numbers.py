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

# Extended: a 64-bit significand, the least subnormal 2**-16445, the largest
# value (2**64 - 1) * 2**16320.
_SIGNIFICAND_BITS = 64
_LEAST_EXPONENT = -16445
_LARGEST = (2**64 - 1) * 2**16320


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
    """The 80-bit value nearest to a Fraction, ties to even, as a Fraction."""
    magnitude = abs(value)
    if magnitude == 0:
        return Fraction(0)
    n, d = magnitude.numerator, magnitude.denominator
    # The exponent that gives the significand 64 bits, or the subnormals'.
    exponent = n.bit_length() - d.bit_length() - _SIGNIFICAND_BITS
    while True:
        scaled_n, scaled_d = (n << -exponent, d) if exponent < 0 else (n, d << exponent)
        if scaled_n // scaled_d >= 2**_SIGNIFICAND_BITS:
            exponent += 1
        elif scaled_n // scaled_d < 2**(_SIGNIFICAND_BITS - 1) and exponent > _LEAST_EXPONENT:
            exponent -= 1
        else:
            break
    exponent = max(exponent, _LEAST_EXPONENT)
    scaled_n, scaled_d = (n << -exponent, d) if exponent < 0 else (n, d << exponent)
    significand, remainder = divmod(scaled_n, scaled_d)
    if 2 * remainder > scaled_d or (2 * remainder == scaled_d and significand % 2 == 1):
        significand += 1
    nearest = Fraction(significand) * Fraction(2)**exponent
    if nearest > _LARGEST:
        raise OverflowError
    return nearest if value > 0 else -nearest


def _exact_digits(binary):
    """Every digit of a binary fraction (whose denominator is a power of 2)."""
    sign = "-" if binary < 0 else ""
    n, d = abs(binary.numerator), binary.denominator
    places = d.bit_length() - 1
    digits = str(n * 5**places).rjust(places + 1, "0")
    if places == 0:
        return sign + digits
    whole, decimals = digits[:-places], digits[-places:].rstrip("0")
    return sign + whole + ("." + decimals if decimals else "")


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
            return _exact_digits(_nearest_extended(value)).replace(".", separator)
        except OverflowError:
            raise ValueError(f"{name} lies beyond the 80-bit range: {value}") from None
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
