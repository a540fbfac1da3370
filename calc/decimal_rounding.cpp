// SPDX-License-Identifier: MIT
#include "calc/decimal_rounding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <limits>

namespace calc {

// The result is assembled from its bits: this needs the IEEE 754 binary64
// format, with integers and doubles of the same byte order.
static_assert(CHAR_BIT == 8);
static_assert(std::numeric_limits<double>::is_iec559);
static_assert(std::numeric_limits<double>::radix == 2 && std::numeric_limits<double>::digits == 53);
static_assert(std::numeric_limits<double>::min_exponent == -1021 &&
              std::numeric_limits<double>::max_exponent == 1024);
static_assert(sizeof(double) == sizeof(std::uint64_t));
static_assert(std::bit_cast<std::uint64_t>(1.0) == 0x3ff0000000000000u);
static_assert(std::bit_cast<std::uint64_t>(-0x1.23456789abcdep-1000) == 0x81723456789abcdeu);
static_assert(std::bit_cast<std::uint64_t>(0x1p-1074) == 1);

namespace {

// Formats, as the exponent of their least significant bit: a value is m * 2^e
// with an integer m.
// - x87 extended: 64-bit significand; largest finite (2^64 - 1) * 2^16320,
//   i.e. most significant bit at most 2^16383; smallest subnormal 2^-16445.
// - double: 53-bit significand; most significant bit at most 2^1023;
//   smallest subnormal 2^-1074.
constexpr int kExtendedBits = 64;
constexpr std::int64_t kExtendedMaxTopExponent = 16383;
constexpr std::int64_t kExtendedMinExponent = -16445;
constexpr int kDoubleBits = 53;
constexpr std::int64_t kDoubleMaxTopExponent = 1023;
constexpr std::int64_t kDoubleMinExponent = -1074;

// Decimal magnitudes that decide the outcome alone: a value below 10^-4951 is
// below half the smallest extended subnormal (2^-16446 = 1.8...e-4951), one of
// at least 10^4933 is above the largest extended value (1.18...e4932).
constexpr std::int64_t kZeroDecimalMagnitude = -4951;
constexpr std::int64_t kInfiniteDecimalMagnitude = 4933;

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// How the part of a value below the kept bits compares with half a unit.
enum class Rest { kZero, kBelowHalf, kHalf, kAboveHalf };

// A non-negative value m * 2^e.
struct Scaled {
  std::uint64_t m;
  std::int64_t e;
};

// (q + f) * 2^e, with f in [0, 1) as told by `rest`, rounded to nearest, ties
// to even, to a multiple of 2^lsb (lsb >= e).
Scaled RoundToMultiple(std::uint64_t q, Rest rest, std::int64_t e, std::int64_t lsb) {
  const std::int64_t drop = lsb - e;
  std::uint64_t kept = 0;
  bool up = false;
  if (drop == 0) {
    kept = q;
    up = rest == Rest::kAboveHalf || (rest == Rest::kHalf && (q & 1) != 0);
  } else if (drop <= 64) {
    const auto shift = static_cast<unsigned>(drop);
    kept = shift == 64 ? 0 : q >> shift;
    const std::uint64_t dropped = shift == 64 ? q : q & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    up = dropped != half ? dropped > half : (rest != Rest::kZero || (kept & 1) != 0);
  }
  // drop > 64: q + f < 2^64, below half of 2^drop, so the result is 0.
  if (up) {
    if (kept == std::numeric_limits<std::uint64_t>::max()) return {kTopBit, lsb + 1};
    ++kept;
  }
  return {kept, lsb};
}

constexpr int Width(std::uint64_t x) {
  return static_cast<int>(std::bit_width(x));
}

double FromBits(std::uint64_t bits) {
  return std::bit_cast<double>(bits);
}

constexpr std::uint64_t kInfinityBits = 0x7ff0000000000000u;

// An extended value (m < 2^64) rounded to double.
double ExtendedToDouble(Scaled x) {
  if (x.m == 0) return FromBits(0);
  const std::int64_t top = x.e + Width(x.m) - 1;
  const std::int64_t lsb = std::max(top - (kDoubleBits - 1), kDoubleMinExponent);
  Scaled d = x;
  if (lsb <= x.e) {
    d = {x.m << static_cast<unsigned>(x.e - lsb), lsb};  // at most 53 bits: exact
  } else {
    d = RoundToMultiple(x.m, Rest::kZero, x.e, lsb);
    if (d.m == std::uint64_t{1} << kDoubleBits) d = {d.m >> 1, d.e + 1};
  }
  if (d.m == 0) return FromBits(0);
  if (d.e + Width(d.m) - 1 > kDoubleMaxTopExponent) return FromBits(kInfinityBits);
  // Normal: biased exponent e + 1075 over the 52 stored bits of m, which is
  // (e + 1074) * 2^52 + m. Subnormal (e = -1074, m < 2^52): the bits are m.
  return FromBits((static_cast<std::uint64_t>(d.e - kDoubleMinExponent) << (kDoubleBits - 1)) +
                  d.m);
}

// (q + f) * 2^e with q's top bit set rounded to extended, then to double.
double RoundTwice(std::uint64_t q, Rest rest, std::int64_t e) {
  const Scaled x = RoundToMultiple(q, rest, e, std::max(e, kExtendedMinExponent));
  if (x.m != 0 && x.e + Width(x.m) - 1 > kExtendedMaxTopExponent) {
    return FromBits(kInfinityBits);
  }
  return ExtendedToDouble(x);
}

// ---------------------------------------------------------------------------
// Short numerals: at most 19 digits (w < 2^64) and a power of ten 10^p with
// p in [kFastMinPower, kFastMaxPower], which covers the whole double range.
// 10^p is held as a 128-bit T with 2^127 <= T < 2^128 and
// 10^p = (T + delta) * 2^g, 0 <= delta < 1: T is exact (delta = 0) where 5^p
// fits in 128 bits (0 <= p <= 55) and rounded down elsewhere. The 192-bit
// product w' * T (w' = w shifted up to its top bit) is exact; the true value
// exceeds it by w' * delta < 2^64 units of its last bit. So the top 64 bits
// and the 128 bits below them decide the extended rounding, except when
// those 128 bits lie within 2^65 below one half: then the exact path decides.

constexpr int kFastMaxDigits = 19;
constexpr int kFastMinPower = -350;
constexpr int kFastMaxPower = 310;

struct U128 {
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;
};

struct PowerOfTen {
  U128 t;
  int g = 0;
  bool exact = false;
};

// A number of a few hundred bits, only for making the table at compile time.
class TableNumber {
 public:
  constexpr explicit TableNumber(int power_of_two) {
    size_ = power_of_two / 32 + 1;
    limbs_[static_cast<std::size_t>(size_ - 1)] = std::uint32_t{1} << (power_of_two % 32);
  }
  constexpr int BitWidth() const {
    return (size_ - 1) * 32 + Width(limbs_[static_cast<std::size_t>(size_ - 1)]);
  }
  constexpr std::uint32_t Limb(int i) const {
    return i >= 0 && i < size_ ? limbs_[static_cast<std::size_t>(i)] : 0;
  }
  // Bits low .. low + 63 (below 0 and above the number they are 0).
  constexpr std::uint64_t Bits64At(int low) const {
    std::uint64_t v = 0;
    for (int piece = 1; piece >= 0; --piece) {
      const int first = low + 32 * piece;
      const int limb = first >= 0 ? first / 32 : -((31 - first) / 32);
      const std::uint64_t pair = (std::uint64_t{Limb(limb + 1)} << 32) | Limb(limb);
      v = (v << 32) | static_cast<std::uint32_t>(pair >> (first - 32 * limb));
    }
    return v;
  }
  constexpr void MultiplyByFive() {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t v = std::uint64_t{limbs_[static_cast<std::size_t>(i)]} * 5 + carry;
      limbs_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    if (carry != 0) limbs_[static_cast<std::size_t>(size_++)] = static_cast<std::uint32_t>(carry);
  }
  constexpr void DivideByFive() {  // rounding down
    std::uint64_t remainder = 0;
    for (int i = size_; i-- > 0;) {
      const std::uint64_t v = (remainder << 32) | limbs_[static_cast<std::size_t>(i)];
      limbs_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(v / 5);
      remainder = v % 5;
    }
    while (limbs_[static_cast<std::size_t>(size_ - 1)] == 0) --size_;
  }
  // The number's top 128 bits T (the number is T * 2^low + rest with
  // 2^127 <= T < 2^128), g = exponent + low, and whether the rest is zero.
  constexpr PowerOfTen Top128(int exponent) const {
    PowerOfTen out;
    const int low = BitWidth() - 128;
    out.t.hi = Bits64At(low + 64);
    out.t.lo = Bits64At(low);
    out.exact = true;
    if (low > 0) {
      for (int i = 0; i < low / 32; ++i) out.exact = out.exact && Limb(i) == 0;
      out.exact = out.exact && (Limb(low / 32) & ((std::uint32_t{1} << (low % 32)) - 1)) == 0;
    }
    out.g = exponent + low;
    return out;
  }

 private:
  std::array<std::uint32_t, 40> limbs_{};
  int size_ = 0;
};

constexpr int kTableSize = kFastMaxPower - kFastMinPower + 1;

constexpr std::array<PowerOfTen, kTableSize> MakePowersOfTen() {
  std::array<PowerOfTen, kTableSize> table{};
  // 10^p = 5^p * 2^p.
  TableNumber five(0);
  for (int p = 0; p <= kFastMaxPower; ++p) {
    table[static_cast<std::size_t>(p - kFastMinPower)] = five.Top128(p);
    five.MultiplyByFive();
  }
  // 10^-k = floor(2^m / 5^k) * 2^(-k - m) plus less than one unit of the
  // floor; repeated division rounding down gives exactly that floor.
  constexpr int m = 1024;
  TableNumber reciprocal(m);
  for (int k = 1; k <= -kFastMinPower; ++k) {
    reciprocal.DivideByFive();
    PowerOfTen entry = reciprocal.Top128(-k - m);
    entry.exact = false;
    table[static_cast<std::size_t>(-k - kFastMinPower)] = entry;
  }
  return table;
}

constexpr std::array<PowerOfTen, kTableSize> kPowersOfTen = MakePowersOfTen();

constexpr const PowerOfTen& PowerOfTenEntry(int p) {
  return kPowersOfTen[static_cast<std::size_t>(p - kFastMinPower)];
}
// 10^0 = 2^127 * 2^-127; 10^55 still exact, 10^56 not.
static_assert(PowerOfTenEntry(0).t.hi == kTopBit && PowerOfTenEntry(0).t.lo == 0 &&
              PowerOfTenEntry(0).g == -127 && PowerOfTenEntry(0).exact);
static_assert(PowerOfTenEntry(55).exact && !PowerOfTenEntry(56).exact);
// 10^-1 = 0.1100110011..._2 * 2^-3
static_assert(PowerOfTenEntry(-1).t.hi == 0xcccccccccccccccc &&
              PowerOfTenEntry(-1).t.lo == 0xcccccccccccccccc && PowerOfTenEntry(-1).g == -131);
// 10^308 = 0x1.1ccf385ebc89fp+1023 when rounded to double.
static_assert(PowerOfTenEntry(308).g == 1023 - 127 &&
              PowerOfTenEntry(308).t.hi >> 11 == 0x11ccf385ebc89f);

// The 128-bit product of two 64-bit numbers.
U128 Multiply(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ using Wide = unsigned __int128;
  const Wide p = static_cast<Wide>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
  const std::uint64_t a_lo = a & 0xffffffffu, a_hi = a >> 32;
  const std::uint64_t b_lo = b & 0xffffffffu, b_hi = b >> 32;
  const std::uint64_t lo_lo = a_lo * b_lo;
  const std::uint64_t hi_lo = a_hi * b_lo;
  const std::uint64_t lo_hi = a_lo * b_hi;
  const std::uint64_t hi_hi = a_hi * b_hi;
  const std::uint64_t middle = (lo_lo >> 32) + (hi_lo & 0xffffffffu) + lo_hi;
  return {hi_hi + (hi_lo >> 32) + (middle >> 32), (middle << 32) | (lo_lo & 0xffffffffu)};
#endif
}

// 10^p for p <= 15, and the largest w with w * 10^p <= 2^53.
constexpr int kExactPowers = 15;
constexpr std::array<std::uint64_t, kExactPowers + 1> kSmallPowersOfTen = [] {
  std::array<std::uint64_t, kExactPowers + 1> powers{};
  std::uint64_t p = 1;
  for (std::uint64_t& power : powers) {
    power = p;
    p *= 10;
  }
  return powers;
}();
constexpr std::array<std::uint64_t, kExactPowers + 1> kExactLimits = [] {
  std::array<std::uint64_t, kExactPowers + 1> limits{};
  for (std::size_t i = 0; i < limits.size(); ++i) {
    limits[i] = (std::uint64_t{1} << kDoubleBits) / kSmallPowersOfTen[i];
  }
  return limits;
}();

// Returns false when the short-numeral method cannot decide.
bool RoundShort(std::uint64_t w, int p, double& result) {
  const PowerOfTen& power = PowerOfTenEntry(p);
  const int shift = std::countl_zero(w);
  const std::uint64_t wn = w << shift;
  // wn * (hi * 2^64 + lo) = (p2, p1, p0)
  const U128 high = Multiply(wn, power.t.hi);
  const U128 low = Multiply(wn, power.t.lo);
  std::uint64_t p0 = low.lo;
  std::uint64_t p1 = high.lo + low.hi;
  std::uint64_t p2 = high.hi + (p1 < low.hi ? 1 : 0);
  // Both factors have their top bit set, so the product has 191 or 192 bits.
  int normalize = 0;
  if ((p2 & kTopBit) == 0) {
    normalize = 1;
    p2 = (p2 << 1) | (p1 >> 63);
    p1 = (p1 << 1) | (p0 >> 63);
    p0 <<= 1;
  }
  // The 128 bits below the top 64 against one half (p1 = 2^63, p0 = 0).
  Rest rest = Rest::kZero;
  if (power.exact) {
    if (p1 != kTopBit || p0 != 0) {
      rest =
          p1 >= kTopBit ? Rest::kAboveHalf : (p1 == 0 && p0 == 0 ? Rest::kZero : Rest::kBelowHalf);
    } else {
      rest = Rest::kHalf;
    }
  } else {
    // The exact value is above the product, by less than 2^65 units of p0
    // (2^64 before the normalising shift). A carry out of the 128 bits
    // rounds the same way as "above one half" does.
    if (p1 < kTopBit && p1 >= kTopBit - 2) return false;
    rest = p1 >= kTopBit ? Rest::kAboveHalf : Rest::kBelowHalf;
  }
  result = RoundTwice(p2, rest, 128 + power.g - shift - normalize);
  return true;
}

// ---------------------------------------------------------------------------
// Everything else: exact integers. The numeral is at most 255 digits and the
// magnitudes that are neither zero nor infinite stay below 10^4933, or their
// divisor below 5^(4951 + 255); with the 64 bits of quotient on top, every
// number below fits in kMaxBits.

// Generous bounds: 10^n < 2^(10n/3 + 1) and 5^n < 2^(7n/3 + 1).
constexpr std::size_t kMaxBits =
    std::max<std::size_t>(10 * (kInfiniteDecimalMagnitude + 1) / 3 + 1,
                          7 * (-kZeroDecimalMagnitude + kMaxSignificantDigits) / 3 + 1 + 64) +
    64;

class BigNumber {
 public:
  static constexpr std::size_t kLimbBits = 32;
  static constexpr std::size_t kCapacity = (kMaxBits + kLimbBits - 1) / kLimbBits + 1;

  bool IsZero() const { return size_ == 0; }

  std::size_t BitWidth() const {
    return size_ == 0 ? 0
                      : (size_ - 1) * kLimbBits +
                            static_cast<std::size_t>(std::bit_width(limbs_[size_ - 1]));
  }

  // this = this * factor + addend
  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t v = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(v);
      carry = v >> kLimbBits;
    }
    if (carry != 0) limbs_[size_++] = static_cast<std::uint32_t>(carry);
  }

  void SetDecimal(std::string_view a, std::string_view b) {
    size_ = 0;
    std::uint32_t chunk = 0;
    std::uint32_t scale = 1;
    const auto add_digit = [&](char c) {
      chunk = chunk * 10 + static_cast<std::uint32_t>(c - '0');
      scale *= 10;
      if (scale == 1'000'000'000) {
        MultiplyAdd(scale, chunk);
        chunk = 0;
        scale = 1;
      }
    };
    for (char c : a) add_digit(c);
    for (char c : b) add_digit(c);
    if (scale != 1) MultiplyAdd(scale, chunk);
  }

  void MultiplyByPowerOfFive(std::int64_t k) {
    constexpr std::uint32_t kFive13 = 1'220'703'125;  // 5^13 < 2^32
    for (; k >= 13; k -= 13) MultiplyAdd(kFive13, 0);
    std::uint32_t rest = 1;
    for (; k > 0; --k) rest *= 5;
    if (rest != 1) MultiplyAdd(rest, 0);
  }

  void ShiftLeft(std::size_t bits) {
    if (size_ == 0 || bits == 0) return;
    const std::size_t limbs = bits / kLimbBits;
    const std::size_t shift = bits % kLimbBits;
    std::size_t new_size = size_ + limbs;
    if (shift != 0) {
      limbs_[new_size] = 0;
      for (std::size_t i = size_; i-- > 0;) {
        limbs_[i + limbs + 1] |= limbs_[i] >> (kLimbBits - shift);
        limbs_[i + limbs] = limbs_[i] << shift;
      }
      ++new_size;
    } else {
      for (std::size_t i = size_; i-- > 0;) limbs_[i + limbs] = limbs_[i];
    }
    std::fill_n(limbs_.begin(), limbs, 0u);
    size_ = new_size;
    Trim();
  }

  void ShiftRightOne() {
    for (std::size_t i = 0; i + 1 < size_; ++i) {
      limbs_[i] = (limbs_[i] >> 1) | (limbs_[i + 1] << (kLimbBits - 1));
    }
    if (size_ != 0) limbs_[size_ - 1] >>= 1;
    Trim();
  }

  int Compare(const BigNumber& other) const {
    if (size_ != other.size_) return size_ < other.size_ ? -1 : 1;
    for (std::size_t i = size_; i-- > 0;) {
      if (limbs_[i] != other.limbs_[i]) return limbs_[i] < other.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

  // this -= other, for other <= this.
  void Subtract(const BigNumber& other) {
    std::uint32_t borrow = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint32_t o = i < other.size_ ? other.limbs_[i] : 0;
      const std::uint64_t v = std::uint64_t{limbs_[i]} - o - borrow;
      limbs_[i] = static_cast<std::uint32_t>(v);
      borrow = static_cast<std::uint32_t>(v >> 63);
    }
    Trim();
  }

  // Bit i (0 = least significant).
  bool Bit(std::size_t i) const {
    const std::size_t limb = i / kLimbBits;
    return limb < size_ && ((limbs_[limb] >> (i % kLimbBits)) & 1) != 0;
  }

  // Whether any bit below bit i is set.
  bool AnyBelow(std::size_t i) const {
    const std::size_t limb = std::min(i / kLimbBits, size_);
    for (std::size_t j = 0; j < limb; ++j) {
      if (limbs_[j] != 0) return true;
    }
    return limb < size_ && (limbs_[limb] & ((std::uint32_t{1} << (i % kLimbBits)) - 1)) != 0;
  }

  // The 64 bits starting at bit i (bits above the number are 0).
  std::uint64_t Bits64(std::size_t i) const {
    std::uint64_t v = 0;
    for (std::size_t j = 64; j-- > 0;) v = (v << 1) | (Bit(i + j) ? 1 : 0);
    return v;
  }

 private:
  void Trim() {
    while (size_ != 0 && limbs_[size_ - 1] == 0) --size_;
  }

  std::array<std::uint32_t, kCapacity> limbs_{};
  std::size_t size_ = 0;
};

// digits * 10^exponent with exponent >= 0: an integer, 2^exponent times
// digits * 5^exponent; its top 64 bits and the rest decide.
double RoundInteger(BigNumber& n, std::int64_t exponent) {
  n.MultiplyByPowerOfFive(exponent);
  const std::size_t width = n.BitWidth();
  if (width <= 64) {
    const std::uint64_t q = n.Bits64(0) << (64 - width);
    return RoundTwice(q, Rest::kZero, exponent - static_cast<std::int64_t>(64 - width));
  }
  const std::size_t low = width - 64;
  Rest rest = Rest::kZero;
  if (n.Bit(low - 1)) {
    rest = n.AnyBelow(low - 1) ? Rest::kAboveHalf : Rest::kHalf;
  } else if (n.AnyBelow(low - 1)) {
    rest = Rest::kBelowHalf;
  }
  return RoundTwice(n.Bits64(low), rest, exponent + static_cast<std::int64_t>(low));
}

// digits * 10^-k = digits / 5^k * 2^-k: 64 bits of the quotient by long
// division, and the remainder against half the divisor.
double RoundFraction(BigNumber& numerator, std::int64_t k) {
  BigNumber divisor;
  divisor.SetDecimal("1", "");
  divisor.MultiplyByPowerOfFive(k);
  // Scale so that the numerator has 63 bits more than the divisor: the
  // quotient is then in [2^62, 2^64).
  const auto a = static_cast<std::int64_t>(numerator.BitWidth());
  const auto b = static_cast<std::int64_t>(divisor.BitWidth());
  const std::int64_t s = b + 63 - a;
  if (s > 0) numerator.ShiftLeft(static_cast<std::size_t>(s));
  if (s < 0) divisor.ShiftLeft(static_cast<std::size_t>(-s));
  std::int64_t e = -k - s;

  BigNumber& remainder = numerator;
  BigNumber step = divisor;
  step.ShiftLeft(63);
  std::uint64_t q = 0;
  for (int i = 0; i < 64; ++i) {
    q <<= 1;
    if (remainder.Compare(step) >= 0) {
      remainder.Subtract(step);
      q |= 1;
    }
    if (i != 63) step.ShiftRightOne();
  }
  if ((q & kTopBit) == 0) {
    remainder.ShiftLeft(1);
    q <<= 1;
    if (remainder.Compare(divisor) >= 0) {
      remainder.Subtract(divisor);
      q |= 1;
    }
    --e;
  }
  Rest rest = Rest::kZero;
  if (!remainder.IsZero()) {
    remainder.ShiftLeft(1);
    const int c = remainder.Compare(divisor);
    rest = c < 0 ? Rest::kBelowHalf : (c == 0 ? Rest::kHalf : Rest::kAboveHalf);
  }
  return RoundTwice(q, rest, e);
}

}  // namespace

double RoundDecimal(std::string_view integer_digits, std::string_view fraction_digits,
                    std::int64_t exponent) {
  const auto count = static_cast<std::int64_t>(integer_digits.size() + fraction_digits.size());
  if (count <= kFastMaxDigits && exponent >= kFastMinPower && exponent <= kFastMaxPower) {
    std::uint64_t w = 0;
    for (char c : integer_digits) w = w * 10 + static_cast<std::uint64_t>(c - '0');
    for (char c : fraction_digits) w = w * 10 + static_cast<std::uint64_t>(c - '0');
    // Whole numbers up to 2^53 are doubles as they are: no rounding at all.
    if (exponent >= 0 && exponent <= kExactPowers &&
        w <= kExactLimits[static_cast<std::size_t>(exponent)]) {
      return static_cast<double>(w * kSmallPowersOfTen[static_cast<std::size_t>(exponent)]);
    }
    double result = 0;
    if (RoundShort(w, static_cast<int>(exponent), result)) return result;
  }
  // The value lies in [10^(count - 1 + exponent), 10^(count + exponent)).
  if (count + exponent <= kZeroDecimalMagnitude) return FromBits(0);
  if (count - 1 + exponent >= kInfiniteDecimalMagnitude) return FromBits(kInfinityBits);
  BigNumber n;
  n.SetDecimal(integer_digits, fraction_digits);
  return exponent >= 0 ? RoundInteger(n, exponent) : RoundFraction(n, -exponent);
}

}  // namespace calc
