#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Finds decimal texts whose value rounded to the x87 extended format (64-bit
# significand) and then to double differs from the value rounded straight to
# double. The reference cases in number_syntax_test.cpp and
# read_number_test.cpp come from this script (exact rational arithmetic, no
# floating point involved).
#
#   python3 find_double_rounding.py [MAX_MANTISSA]
from fractions import Fraction
import math
import sys

DOUBLE = (53, -1022)  # significand bits, smallest normal exponent
EXTENDED = (64, -16382)


def round_binary(x, fmt):
    """x (a positive Fraction) rounded to nearest, ties to even, in format fmt."""
    bits, emin = fmt
    e = x.numerator.bit_length() - x.denominator.bit_length()
    while Fraction(2) ** e > x:
        e -= 1
    while Fraction(2) ** (e + 1) <= x:
        e += 1
    ulp = Fraction(2) ** (max(e, emin) - bits + 1)
    q = x / ulp
    n = q.numerator // q.denominator
    rest = q - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2):
        n += 1
    return n * ulp


def counts(L):
    """Window order: own former d = 4, MLT bodies, ferrite rod."""
    out = [round(math.sqrt(L / d) * 32.0) for d in (4.0, 1.7, 2.0, 3.0, 5.5, 7.2)]
    return out + [round(math.sqrt(L) * 8.5)]


def main():
    max_mantissa = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
    for exponent in list(range(-311, -299)) + list(range(-27, 0)) + list(range(20, 37)):
        scale = Fraction(10) ** exponent
        for mantissa in range(1, max_mantissa):
            if mantissa % 10 == 0:
                continue
            x = mantissa * scale
            direct = round_binary(x, DOUBLE)
            twice = round_binary(round_binary(x, EXTENDED), DOUBLE)
            if direct != twice:
                text = f"{mantissa}e{exponent}"
                line = f"{text:12} direct {float(direct).hex():26} twice {float(twice).hex()}"
                if counts(float(direct)) != counts(float(twice)):
                    line += f"  counts {counts(float(twice))} vs {counts(float(direct))}"
                print(line)
                break


if __name__ == "__main__":
    main()
