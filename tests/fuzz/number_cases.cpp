// SPDX-License-Identifier: MIT
#include "tests/fuzz/number_cases.h"

#include <gmp.h>
#include <mpfr.h>

#include <array>
#include <cstddef>
#include <random>
#include <string_view>

namespace fuzz {
namespace {

// Our own draws from the raw engine: the standard distributions may differ
// between library versions, and the set must stay the same everywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : engine_(seed) {}
  std::uint64_t Bits() { return engine_(); }
  // n must not be 0. The remainder leans slightly towards small results when n does not divide
  // 2^64, which does no harm here.
  std::uint64_t Below(std::uint64_t n) { return engine_() % n; }
  // Requires lo <= hi, since hi - lo + 1 is the divisor in Below. Between(-1090, 1030) draws from
  // 0 to 2120 and then adds -1090.
  long Between(long lo, long hi) {  // inclusive
    return lo + static_cast<long>(Below(static_cast<std::uint64_t>(hi - lo + 1)));
  }
  // Spends one draw whatever the outcome, so adding or removing such a test shifts all the draws
  // after it and with them the later cases of the same seed.
  bool OneIn(std::uint64_t n) { return Below(n) == 0; }
  template <typename T, std::size_t N>
  const T& Pick(const std::array<T, N>& items) {
    return items[Below(N)];
  }

 private:
  // The C++ standard fixes the output sequence of mt19937_64 for a given seed.
  std::mt19937_64 engine_;
};

// Owns one GMP integer. The copy operations duplicate the limbs; a memberwise copy would leave two
// objects clearing the same memory. Declaring them also suppresses the implicit moves, so a Binary
// is copied even from a temporary.
class BigInt {
 public:
  BigInt() { mpz_init(z_); }
  explicit BigInt(std::uint64_t v) { mpz_init_set_ui(z_, v); }
  ~BigInt() { mpz_clear(z_); }
  BigInt(const BigInt& other) { mpz_init_set(z_, other.z_); }
  BigInt& operator=(const BigInt& other) {
    mpz_set(z_, other.z_);
    return *this;
  }
  mpz_ptr get() { return z_; }
  mpz_srcptr get() const { return z_; }

 private:
  mpz_t z_;
};

// A binary value m * 2^q with m > 0: every boundary of both formats is one.
struct Binary {
  // Not normalised, and that matters: Midpoint and Nudged measure their steps from the unit 2^q. 1
  // as 2^52 * 2^-52 has the midpoint 1 + 2^-53, while 1 as 1 * 2^0 would give 1.5.
  BigInt m;
  long q = 0;
};

Binary MakeBinary(std::uint64_t m, long q) {
  Binary b;
  // mpz_set_ui takes an unsigned long, so a full 64-bit m arrives whole only where that type has
  // 64 bits.
  mpz_set_ui(b.m.get(), m);
  b.q = q;
  return b;
}

// (2m + 1) * 2^(q - 1): halfway between m * 2^q and its upper neighbour.
Binary Midpoint(const Binary& v) {
  Binary b = v;
  // Doubling m and lowering q by one leaves the value alone; the one added next is then half of
  // the old unit. From m = 2^52, q = -52 this makes 2^53 + 1 at q = -53.
  mpz_mul_2exp(b.m.get(), b.m.get(), 1);
  mpz_add_ui(b.m.get(), b.m.get(), 1);
  b.q = v.q - 1;
  return b;
}

// v + sign * 2^(v.q - shift)
Binary Nudged(const Binary& v, unsigned long shift, bool up) {
  Binary b = v;
  // Widening m first makes the single unit added or taken below worth 2^-shift of the old one.
  // With a shift of at least 1, m stays above zero even for m = 1 going down: 2 - 1 = 1.
  mpz_mul_2exp(b.m.get(), b.m.get(), shift);
  if (up) {
    mpz_add_ui(b.m.get(), b.m.get(), 1);
  } else {
    mpz_sub_ui(b.m.get(), b.m.get(), 1);
  }
  b.q = v.q - static_cast<long>(shift);
  return b;
}

// digits * 10^exponent; digits without leading or trailing zeros.
struct Decimal {
  // Never empty when it comes from ExactDecimal, and its last digit is then nonzero, which Around
  // needs in order to decrement it. Render also gets cut or incremented digits that may end in
  // zeros.
  std::string digits;
  long exponent = 0;
};

// The longest cut Around asks for is 250 digits, so these 300 hold each of its truncations in
// full.
constexpr std::size_t kMaxDigitsKept = 300;

// Binary fractions end in decimal: m * 2^-n = m * 5^n * 10^-n. Expansions
// longer than kMaxDigitsKept are cut there: texts that long are rejected for
// their length whatever they hold, and the near neighbours come from shorter
// truncations. MPFR truncates those without building the whole expansion.
Decimal ExactDecimal(const Binary& v) {
  // These factors are log10(2) and log10(5), each rounded up, and give the estimated length of the
  // digit string. For 2^-1074 that is 0.3 + 1074 * 0.69898, about 751 digits, so it takes the MPFR
  // branch.
  const double log10_2 = 0.30103;
  const double bits = static_cast<double>(mpz_sizeinbase(v.m.get(), 2));
  const double digits = v.q >= 0 ? (bits + static_cast<double>(v.q)) * log10_2
                                 : bits * log10_2 + static_cast<double>(-v.q) * 0.69898;
  Decimal d;
  std::string s;
  // The estimate only picks the cheaper route. Both branches cut towards zero at the same length,
  // so a value near the limit gets the same digits from either; the margin of 20 absorbs the error
  // of the estimate.
  if (digits > static_cast<double>(kMaxDigitsKept) + 20) {
    mpfr_t x;
    // For base 2 mpz_sizeinbase is exact, so the precision covers all bits of m and the conversion
    // below has nothing to round.
    mpfr_init2(x, static_cast<mpfr_prec_t>(bits) + 1);
    mpfr_set_z_2exp(x, v.m.get(), v.q, MPFR_RNDN);  // exact
    mpfr_exp_t point = 0;
    // Rounding towards zero keeps the digits a true prefix of the expansion. Rounding to nearest
    // could carry through a run of nines, and the shorter cuts made from it would no longer be
    // truncations of the value.
    char* text = mpfr_get_str(nullptr, &point, 10, kMaxDigitsKept, x, MPFR_RNDZ);
    s = text;
    mpfr_free_str(text);
    mpfr_clear(x);
    // For 2^-1074 = 0.494...e-323, point is -323 and 300 digits come back, so the exponent is -623
    // before trailing zeros are dropped.
    d.exponent = point - static_cast<long>(s.size());  // 0.digits * 10^point
  } else {
    BigInt t;
    if (v.q >= 0) {
      mpz_mul_2exp(t.get(), v.m.get(), static_cast<unsigned long>(v.q));
    } else {
      // For m = 1, q = -3 this gives 125 with exponent -3, which is 0.125.
      mpz_ui_pow_ui(t.get(), 5, static_cast<unsigned long>(-v.q));
      mpz_mul(t.get(), t.get(), v.m.get());
      d.exponent = v.q;
    }
    // mpz_get_str needs room for a sign and the terminator. In base 10 mpz_sizeinbase may also be
    // one too large, so the real length is taken from the terminator afterwards.
    s.assign(mpz_sizeinbase(t.get(), 10) + 2, '\0');
    mpz_get_str(s.data(), 10, t.get());
    s.resize(std::string_view(s.c_str()).size());
    if (s.size() > kMaxDigitsKept) {
      // Each dropped digit raises the exponent by one, so this must read the size before the
      // resize. 2^1024 has 309 digits: nine go and the exponent becomes 9.
      d.exponent += static_cast<long>(s.size() - kMaxDigitsKept);
      s.resize(kMaxDigitsKept);
    }
  }
  // Since m > 0 there is a nonzero digit to find; a zero value would give npos here. "1200" with
  // exponent 0 has last = 1 and becomes "12" with exponent 2.
  const std::size_t last = s.find_last_not_of('0');
  d.exponent += static_cast<long>(s.size() - last - 1);
  s.resize(last + 1);
  d.digits = std::move(s);
  return d;
}

std::string Zeros(std::size_t n) {
  return std::string(n, '0');
}

// Adds one in the last place; "999" becomes "1000".
std::string Incremented(std::string digits) {
  std::size_t i = digits.size();
  while (i > 0) {
    --i;
    if (digits[i] != '9') {
      ++digits[i];
      return digits;
    }
    // A nine turns to zero and the carry moves left: "1299" becomes "1300". The length changes
    // only when all digits were nines, so the caller can keep the same exponent in both cases.
    digits[i] = '0';
  }
  return "1" + digits;
}

std::string ExponentText(long e, Rng& rng) {
  std::string out = rng.OneIn(2) ? "e" : "E";
  if (e < 0) {
    out += '-';
  } else if (rng.OneIn(3)) {
    out += '+';
  } else if (e == 0 && rng.OneIn(4)) {
    // Reached only for a zero exponent that got no plus sign, so that "e-0" and the bare "e-"
    // occur too.
    out += '-';
  }
  // The padding goes between sign and digits, so 5 may come out as "e+005". About one exponent in
  // 80 gets 40 zeros. After padding the last character is a zero, so the sign-only form below is
  // no longer possible.
  if (rng.OneIn(8)) out += Zeros(rng.OneIn(10) ? 40 : static_cast<std::size_t>(rng.Between(1, 3)));
  const unsigned long magnitude =
      e < 0 ? static_cast<unsigned long>(-e) : static_cast<unsigned long>(e);
  // "e+" and "e-" alone mean exponent 0.
  if (magnitude == 0 && (out.back() == '+' || out.back() == '-') && rng.OneIn(3)) return out;
  return out + std::to_string(magnitude);
}

// The NUL entry needs its explicit length: built from a plain literal, the view would end at the
// NUL and be empty.
constexpr std::array<std::string_view, 10> kBlanks = {
    " ", "  ", "\t", "\n", "\r\n", "\x01", "\x1f", " \t ", std::string_view("\0", 1), "\x0b\x0c"};

std::string WithSignAndBlanks(std::string body, Rng& rng) {
  // Half of the texts stay unsigned, a quarter get a plus and a quarter a minus.
  switch (rng.Below(4)) {
    case 1:
      body = "+" + body;
      break;
    case 2:
      body = "-" + body;
      break;
    default:
      break;
  }
  // Blanks go on after the sign so that they stay outside it: " -5" is a number, while "- 5" is
  // not one by the reference's rules.
  if (rng.OneIn(4)) body = std::string(rng.Pick(kBlanks)) + body;
  if (rng.OneIn(4)) body += rng.Pick(kBlanks);
  return body;
}

// One of many spellings of the same value.
std::string Render(const Decimal& d, Rng& rng) {
  const std::string& s = d.digits;
  const long len = static_cast<long>(s.size());
  std::string body;
  switch (rng.Below(4)) {
    case 0:
      body = s + ExponentText(d.exponent, rng);
      break;
    case 1: {
      const long p = rng.Between(0, len);
      // The exponent makes up for the digits moved behind the point. "125" with exponent -3 and p
      // = 1 gives e = -1, so "1.25e-1"; p = 0 and p = len give a leading and a closing point.
      const long e = d.exponent + (len - p);
      body = s.substr(0, static_cast<std::size_t>(p)) + "." + s.substr(static_cast<std::size_t>(p));
      // The exponent may be left out only when it is 0, and then only half of the time.
      if (e != 0 || rng.OneIn(2)) body += ExponentText(e, rng);
      break;
    }
    case 2:
      // Plain positional spelling. The bound stops large extended values from growing thousands of
      // zeros; beyond it the exponent form at the end of this case is used.
      if (d.exponent >= 0 && d.exponent < 300) {
        body = s + Zeros(static_cast<std::size_t>(d.exponent));
        if (rng.OneIn(2)) body += ".";
      } else if (d.exponent < 0) {
        const long frac = -d.exponent;
        // The point falls at or before the first digit: "125" with exponent -5 becomes "0.00125".
        // Nothing limits the zeros here, so values deep in the extended range yield very long
        // texts.
        if (frac >= len) {
          body = (rng.OneIn(2) ? "0." : ".") + Zeros(static_cast<std::size_t>(frac - len)) + s;
        } else {
          // The last frac digits go behind the point: "125" with exponent -2 becomes "1.25".
          body = s.substr(0, static_cast<std::size_t>(len - frac)) + "." +
                 s.substr(static_cast<std::size_t>(len - frac));
        }
      } else {
        body = s + ExponentText(d.exponent, rng);
      }
      break;
    default: {
      const long p = rng.Between(0, len);
      const long trailing = rng.Between(0, 3);
      const long e = d.exponent + (len - p) + trailing;
      body = Zeros(static_cast<std::size_t>(rng.Between(0, 3))) +
             s.substr(0, static_cast<std::size_t>(p)) + "." +
             s.substr(static_cast<std::size_t>(p)) + Zeros(static_cast<std::size_t>(trailing)) +
             ExponentText(e, rng);
      break;
    }
  }
  return WithSignAndBlanks(std::move(body), rng);
}

class Collector {
 public:
  Collector(std::vector<NumberCase>& out, Rng& rng) : out_(out), rng_(rng) {}

  // Only the pointer to family is kept, so pass a string literal or something that outlives the
  // cases.
  void Add(std::string text, const char* family) { out_.push_back({std::move(text), family}); }

  // The exact value, decimals just above and below it, and truncations to
  // `cuts` significant digits with their successors.
  void Around(const Binary& v, const char* family, std::size_t truncations, bool all_cuts = false) {
    const Decimal d = ExactDecimal(v);
    // Twice, because Render draws a new spelling on each call.
    Add(Render(d, rng_), family);
    Add(Render(d, rng_), family);
    // z sets how close the two neighbours lie. For 125 * 10^-3 and z = 2 they are 125001 * 10^-6
    // above and 124999 * 10^-6 below. With 30 zeros the deciding digit comes far behind the
    // others.
    const std::size_t z = rng_.Pick(std::array<std::size_t, 4>{0, 2, 9, 30});
    Add(Render({d.digits + Zeros(z) + "1", d.exponent - static_cast<long>(z) - 1}, rng_), family);
    std::string below = d.digits;
    --below.back();  // the last digit is never 0
    Add(Render({below + std::string(z + 1, '9'), d.exponent - static_cast<long>(z) - 1}, rng_),
        family);

    const std::size_t len = d.digits.size();
    std::vector<std::size_t> cuts;
    // The full sweep adds up to 144 texts for one value: the four above and two for each of up to
    // 70 cuts. It is meant for a short fixed list, not for the random families.
    if (all_cuts) {
      for (std::size_t n = 1; n < len && n <= 64; ++n) cuts.push_back(n);
      for (std::size_t n : {80u, 100u, 150u, 200u, 240u, 250u}) cuts.push_back(n);
    } else {
      for (std::size_t n : {17u, 19u, 20u, 21u}) cuts.push_back(n);
      // Random cuts may repeat each other or the fixed ones, and those past the end of a short
      // expansion are skipped below, so the number of texts varies by value.
      for (std::size_t i = 0; i < truncations; ++i) {
        cuts.push_back(static_cast<std::size_t>(rng_.Between(1, 250)));
      }
    }
    for (std::size_t n : cuts) {
      // A cut at the full length would only repeat the value, and a longer one would wrap len - n
      // around.
      if (n >= len) continue;
      const std::string t = d.digits.substr(0, n);
      // The pair brackets the value: "12345" cut to 3 digits gives 123 * 10^2 below and 124 * 10^2
      // above.
      const long e = d.exponent + static_cast<long>(len - n);
      Add(Render({t, e}, rng_), family);
      Add(Render({Incremented(t), e}, rng_), family);
    }
  }

  // The builders draw from the same generator that picks the spellings, so one seed drives both.
  Rng& rng() { return rng_; }

 private:
  // Both members are references: the vector and the generator must outlive the collector.
  std::vector<NumberCase>& out_;
  Rng& rng_;
};

constexpr std::uint64_t kDoubleFraction = (std::uint64_t{1} << 52) - 1;
// The x87 format stores the leading one of the significand as a real bit, whereas a double leaves
// it implied.
constexpr std::uint64_t kExtendedTop = std::uint64_t{1} << 63;

// The double with this biased exponent (0 to 2046) and fraction; a zero
// becomes the smallest subnormal.
Binary DoubleFromFields(std::uint64_t field, std::uint64_t fraction) {
  // Lets callers pass 64 raw bits; only the low 52 count.
  fraction &= kDoubleFraction;
  // Subnormals have no implied leading one and share the exponent of the first normal binade.
  // Avoiding m = 0 keeps the m > 0 rule that ExactDecimal depends on.
  if (field == 0) return MakeBinary(fraction == 0 ? 1 : fraction, -1074);
  // 1075 is the bias 1023 plus the 52 fraction bits: field 1023 with fraction 0 gives 2^52 * 2^-52
  // = 1, and field 2046 gives the top binade with q = 971.
  return MakeBinary(fraction | (std::uint64_t{1} << 52), static_cast<long>(field) - 1075);
}

// The x87 extended value with this biased exponent (0 to 32766) and
// significand; a zero becomes the smallest subnormal.
Binary ExtendedFromFields(long field, std::uint64_t significand) {
  if (field == 0) {
    // With exponent field 0 the top bit must be clear for a subnormal, so it is dropped here and
    // set for the other fields.
    significand &= ~kExtendedTop;
    return MakeBinary(significand == 0 ? 1 : significand, -16445);
  }
  // Field 16383 with only the top bit set gives 2^63 * 2^-63 = 1; field 32766 gives q = 16320, the
  // top binade.
  return MakeBinary(significand | kExtendedTop, field - 16383 - 63);
}

// A finite positive double; the exponent is drawn uniformly over all
// binades, with extra weight at both ends of the range.
Binary RandomDouble(Rng& rng) {
  const std::uint64_t bits = rng.Bits();
  // The remainder sends 0x7ff, the field of infinities and NaNs, to 0. The field uses bits 52 to
  // 62 and the fraction the bits below, so one draw serves both.
  std::uint64_t field = ((bits >> 52) & 0x7ff) % 0x7ff;
  // Field 0 is listed twice to give subnormals more weight.
  if (rng.OneIn(6)) field = rng.Pick(std::array<std::uint64_t, 6>{0, 0, 1, 2, 0x7fd, 0x7fe});
  return DoubleFromFields(field, bits);
}

// A finite positive x87 extended value; extra weight inside the double
// range, where the second rounding matters, and at the ends.
Binary RandomExtended(Rng& rng) {
  long field = rng.Between(0, 32766);
  switch (rng.Below(8)) {
    case 0:
    case 1:
      // Unbiased exponents from a little below the smallest double subnormal, 2^-1074, to a little
      // above the top double binade, 2^1023.
      field = 16383 + rng.Between(-1090, 1030);
      break;
    case 2:
      field = 16383 + rng.Pick(std::array<long, 6>{-1075, -1074, -1023, -1022, 1023, 1024});
      break;
    case 3:
      field = rng.Pick(std::array<long, 5>{0, 0, 1, 32765, 32766});
      break;
    default:
      break;
  }
  std::uint64_t m = rng.Bits();
  // Without the shift nearly all subnormals would have their leading bits near the top. Shifting
  // by a random amount spreads them over all lengths; a result of 0 is turned into 1 by
  // ExtendedFromFields.
  if (field == 0) m >>= rng.Between(1, 63);
  return ExtendedFromFields(field, m);
}

void AddDoubleMidpoints(Collector& c, int count) {
  for (int i = 0; i < count; ++i) c.Around(Midpoint(RandomDouble(c.rng())), "double-midpoint", 2);
}

void AddExtendedMidpoints(Collector& c, int count) {
  for (int i = 0; i < count; ++i) {
    c.Around(Midpoint(RandomExtended(c.rng())), "extended-midpoint", 2);
  }
}

// Within half an extended ulp of a double midpoint the first rounding lands
// on the midpoint and the second breaks the tie to even, which a single
// rounding would not do. An extended ulp is 2^-11 of a double ulp, so
// shifts of 12 and more stay inside; 9 to 11 probe the edge.
void AddDoubleRounding(Collector& c, int count) {
  // For a double ulp of 2^q the nudge is 2^(q-1-shift) and half an extended ulp is 2^(q-12): shift
  // 11 hits that half exactly and shift 12 is half of it. This holds for normal doubles; subnormal
  // ones leave the extended format more spare bits, so there a nudge must be smaller to be lost.
  constexpr std::array<unsigned long, 9> kShifts = {9, 10, 11, 12, 13, 16, 24, 40, 64};
  for (int i = 0; i < count; ++i) {
    const Binary mid = Midpoint(RandomDouble(c.rng()));
    const Binary v = Nudged(mid, c.rng().Pick(kShifts), c.rng().OneIn(2));
    c.Around(v, "double-rounding", 0);
  }
}

void AddPlainValues(Collector& c, int count) {
  for (int i = 0; i < count; ++i) {
    c.Around(RandomDouble(c.rng()), "double-value", 1);
    // An extended value written out in full passes the first rounding unchanged, so for that text
    // only the step to double can alter it.
    c.Around(RandomExtended(c.rng()), "extended-value", 1);
  }
}

void AddBoundaries(Collector& c) {
  // All 53 significand bits of a double set; k64 below is the same for the 64 bits of the extended
  // format.
  constexpr std::uint64_t k53 = (std::uint64_t{1} << 53) - 1;
  constexpr std::uint64_t k64 = ~std::uint64_t{0};
  const std::array<Binary, 20> points = {
      MakeBinary(1, -1074),            // smallest double subnormal, 4.94e-324
      MakeBinary(1, -1075),            // half of it, 2.47e-324
      MakeBinary(3, -1075),            // between the two smallest subnormals
      MakeBinary(1, -1022),            // smallest normal double
      MakeBinary(k53, -1075),          // largest subnormal -> smallest normal
      MakeBinary(k53, 971),            // largest double, 1.7976931348623157e308
      Midpoint(MakeBinary(k53, 971)),  // overflow threshold of double
      MakeBinary(1, 1024),             // 2^1024
      MakeBinary(1, 0),                // 1
      Midpoint(MakeBinary((std::uint64_t{1} << 52), -52)),  // 1 + 2^-53
      Midpoint(MakeBinary(k53, -53)),                       // 1 - 2^-54
      MakeBinary((std::uint64_t{1} << 53) + 1, 0),          // 2^53 + 1
      MakeBinary(1, -16445),                   // smallest extended subnormal, 3.65e-4951
      MakeBinary(1, -16446),                   // half of it
      MakeBinary(3, -16446),                   // between the two smallest
      MakeBinary(1, -16382),                   // smallest normal extended
      Midpoint(MakeBinary(k64 >> 1, -16445)),  // largest subnormal -> smallest normal
      MakeBinary(k64, 16320),                  // largest extended, 1.19e4932
      Midpoint(MakeBinary(k64, 16320)),        // overflow threshold of extended
      MakeBinary(1, 16384),                    // 2^16384
  };
  for (const Binary& p : points) {
    // Three rounds, since each draws other spellings and other distances for the near neighbours.
    for (int i = 0; i < 3; ++i) c.Around(p, "boundary", 0, true);
  }
  // These go in exactly as written, with no random spelling. Several form pairs around a
  // threshold: half the smallest double subnormal is 2.47032822920623272088...e-324, between the
  // texts ending in 7 and 8 and, more tightly, between those ending in 882 and 883.
  for (std::string_view text : {"1.7976931348623157e308",
                                "1.7976931348623158e308",
                                "1.7976931348623159e308",
                                "1.797693134862315807937289714053e308",
                                "1.797693134862315807937289714054e308",
                                "1.797693134862315807937289714052e308",
                                "4.9e-324",
                                "4.94e-324",
                                "2.47e-324",
                                "2.4703282292062327e-324",
                                "2.4703282292062328e-324",
                                "2.470328229206232720882e-324",
                                "2.470328229206232720883e-324",
                                "2.2250738585072014e-308",
                                "2.2250738585072011e-308",
                                "2.2250738585072012e-308",
                                "1e4932",
                                "1.19e4932",
                                "1.18973149535723176502e4932",
                                "1.18973149535723176505e4932",
                                "1.18973149535723176508e4932",
                                "1.2e4932",
                                "1e4933",
                                "1e-4951",
                                "3.6e-4951",
                                "3.64519953188247460253e-4951",
                                "1.8e-4951",
                                "1.82259976594123730126e-4951",
                                "1.82259976594123730127e-4951",
                                "1e-4952",
                                "1e-4950",
                                "1e4000",
                                "-1e4000",
                                "1e-400",
                                "-1e-400",
                                "1e308",
                                "1e309",
                                "1e-324",
                                "1e-323",
                                "3.3621031431120935063e-4932",
                                "9007199254740993",
                                "9007199254740993.0000000001",
                                "0.1",
                                "0.2",
                                "0.3",
                                "1e23",
                                "8.98846567431158e307",
                                "2.5e-324",
                                "7.4e-324"}) {
    c.Add(std::string(text), "boundary");
  }
}

void AddExponentForms(Collector& c) {
  // Includes bodies with no digits. By the reference's rules "e5" is 0 and "1e+" is 1, while "1e"
  // and "e" are not numbers, so the pairs with the exponents below land on both sides of the
  // syntax.
  const std::array<std::string, 14> mantissas = {"1",
                                                 "0",
                                                 "",
                                                 ".",
                                                 "9.",
                                                 ".1",
                                                 "0.0001",
                                                 "123456789012345678901234567890",
                                                 "1" + Zeros(100),
                                                 "0." + Zeros(50) + "1",
                                                 "-1",
                                                 "+0",
                                                 "00001",
                                                 "-.5"};
  // Besides the range limits of both formats, these straddle the 16-, 32- and 64-bit integer
  // limits. An exponent counter that wrapped would read 4294967297 or 65537 as 1 and return a
  // plausible finite number. The zero-padded ones have many digits but a small value.
  const std::array<std::string, 51> exponents = {"",
                                                 "+",
                                                 "-",
                                                 "0",
                                                 "-0",
                                                 "+0",
                                                 "00000",
                                                 Zeros(100) + "5",
                                                 "-" + Zeros(100) + "5",
                                                 "308",
                                                 "309",
                                                 "-307",
                                                 "-308",
                                                 "-323",
                                                 "-324",
                                                 "-325",
                                                 "4931",
                                                 "4932",
                                                 "4933",
                                                 "-4950",
                                                 "-4951",
                                                 "-4952",
                                                 "-4966",
                                                 "+4932",
                                                 "2147483647",
                                                 "2147483648",
                                                 "-2147483648",
                                                 "-2147483649",
                                                 "4294967295",
                                                 "4294967296",
                                                 "4294967297",
                                                 "-4294967296",
                                                 "-4294967297",
                                                 "9223372036854775807",
                                                 "9223372036854775808",
                                                 "-9223372036854775808",
                                                 "-9223372036854775809",
                                                 "18446744073709551615",
                                                 "18446744073709551616",
                                                 "18446744073709551617",
                                                 "-18446744073709551617",
                                                 std::string(30, '9'),
                                                 "-" + std::string(30, '9'),
                                                 "1" + Zeros(200),
                                                 "-1" + Zeros(200),
                                                 Zeros(240) + "1",
                                                 "-" + Zeros(200) + "4951",
                                                 Zeros(200) + "4932",
                                                 "65536",
                                                 "65537",
                                                 "-65536"};
  for (const std::string& m : mantissas) {
    for (const std::string& e : exponents) {
      c.Add(m + "e" + e, "exponent-form");
      c.Add(m + "E" + e, "exponent-form");
    }
  }
  // The digits of the numeral move the point as much as the exponent does.
  for (std::string_view text : {"e", "E", "1e", "-e", "e+", "E-"})
    c.Add(std::string(text), "exponent-form");
  // The 1 stands 201 places behind the point, so this is 10^(5132 - 201) = 10^4931, in range for
  // the extended format although the written exponent is not. A parser that judges the exponent
  // alone gets it wrong.
  c.Add("0." + Zeros(200) + "1e5132", "exponent-form");
  c.Add("0." + Zeros(200) + "1e5133", "exponent-form");
  c.Add("0." + Zeros(200) + "119e5133", "exponent-form");
  c.Add("1" + Zeros(200) + "e4732", "exponent-form");
  c.Add("1" + Zeros(200) + "e-5151", "exponent-form");
  c.Add("1" + Zeros(200) + "e-5152", "exponent-form");
  // 253 characters, still within the 255 that the reference accepts, so the huge exponent is what
  // gets tested and not the length.
  c.Add("1" + Zeros(240) + "e-2147483648", "exponent-form");
  c.Add("1" + Zeros(240) + "e-4294967296", "exponent-form");
  c.Add("0." + Zeros(240) + "1e4294967296", "exponent-form");
  c.Add("0." + Zeros(240) + "1e18446744073709551616", "exponent-form");
  c.Add("0." + Zeros(240) + "1e" + std::string(10, '9'), "exponent-form");
  // Steps of 7 run from -5200 to 5195, past underflow and overflow of the extended format at both
  // ends.
  for (long e = -5200; e <= 5200; e += 7) {
    c.Add("1e" + std::to_string(e), "exponent-form");
    c.Add("9.99999999999999999999e" + std::to_string(e), "exponent-form");
  }
}

void AddLengthBounds(Collector& c) {
  // The lengths crowd around 255, the longest body the reference takes; 256 is refused.
  for (std::size_t len : {1u, 2u, 3u, 253u, 254u, 255u, 256u, 257u, 300u}) {
    // Each body is exactly len characters, counting its sign, point or letter. At len = 1 the last
    // three shrink to "-", "." and "e".
    std::vector<std::string> bodies = {std::string(len, '1'), std::string(len, '0'),
                                       "-" + std::string(len - 1, '9'), "." + Zeros(len - 1),
                                       std::string(len - 1, '7') + "e"};
    // The fixed parts of these bodies take 3 characters; for a shorter len the unsigned len - 3
    // would wrap to a huge count.
    if (len >= 3) {
      bodies.push_back("0." + Zeros(len - 3) + "1");
      bodies.push_back("1e+" + Zeros(len - 3));
      bodies.push_back("1e-" + Zeros(len - 3));
    }
    if (len >= 4) bodies.push_back("1." + Zeros(len - 4) + "e5");
    for (const std::string& body : bodies) {
      c.Add(body, "length");
      // Blanks around a body do not count towards the limit in the reference, so the padded forms
      // should get the same verdict as the bare body.
      c.Add(" " + body, "length");
      c.Add(body + "\t\n", "length");
      // The explicit length is needed to get a string holding one NUL instead of an empty one.
      c.Add(std::string("\0", 1) + body + std::string("\0", 1), "length");
      c.Add(std::string(100, ' ') + body + std::string(100, '\r'), "length");
      c.Add(body + ",", "length");
    }
  }
  c.Add(std::string(300, ' ') + "inf" + std::string(300, '\t'), "length");
  c.Add(std::string(300, ' '), "length");
  c.Add(std::string(1000, '5'), "length");
}

void AddExamples(Collector& c) {
  // The differential test repeats each text of up to 24 characters under every locale it tries, so
  // short entries added here are rechecked there, including those with a comma or a dotted i.
  for (std::string_view text :
       {"",         " ",      "\t",   " 5 ",       "+5",   "5.",     ".5",   "007",
        "1.5e3",    "1.5E+3", "15e2", "1e-3",      "-5",   "-inf",   "-0",   "-1e-400",
        "1,5",      "1,000",  ",",    "$10",       "1 5",  "--5",    "+-5",  "- 5",
        "5e",       "1e",     "e",    "-",         "+",    "abc",    "1e5x", "1.2.3",
        "Infinity", ".",      "e5",   "E+",        "1e+",  "1e-",    "-.",   "+.",
        "inf",      "INF",    "+Inf", "nan",       "-nan", "NaN",    "nAn",  "1e4000",
        "1e-400",   "in",     "na",   "infinity",  "inff", "nan(1)", "i nf", "+-inf",
        "infe",     "1inf",   "0x10", "1_0",       "1d5",  "1e5.5",  "1.e5", ".e5",
        "+.e-",     "0e",     "00",   "-00.00e-00"}) {
    c.Add(std::string(text), "example");
  }
}

constexpr char kGarbageChars[] = "0123456789+-.eEinfaINFAN, \t\x01\x7f";
// The view must be built from an array for sizeof to give the length; the minus one drops the
// terminating NUL.
constexpr std::string_view kGarbageAlphabet(kGarbageChars, sizeof kGarbageChars - 1);

void AddStructuredRandom(Collector& c, int count) {
  Rng& rng = c.rng();
  for (int i = 0; i < count; ++i) {
    std::string body;
    if (rng.OneIn(10)) {
      body = rng.OneIn(2) ? "inf" : "nan";
      for (char& ch : body) {
        // Each letter is decided separately, which gives mixed forms such as "iNf".
        if (rng.OneIn(2)) ch = static_cast<char>(ch - 'a' + 'A');
      }
    } else {
      const auto digits = [&rng](long n) {
        std::string s;
        for (long k = 0; k < n; ++k) s += static_cast<char>('0' + rng.Below(10));
        return s;
      };
      // The three parts can each be empty, so bare points, lone exponents and the empty text come
      // up by themselves. One part in four may run to 30 digits, more than a 64-bit integer can
      // hold.
      body = digits(rng.OneIn(4) ? rng.Between(0, 30) : rng.Between(0, 4));
      if (rng.OneIn(2)) body += "." + digits(rng.OneIn(4) ? rng.Between(0, 30) : rng.Between(0, 4));
      if (rng.OneIn(2)) {
        body += rng.OneIn(2) ? "e" : "E";
        if (!rng.OneIn(3)) body += rng.OneIn(2) ? "+" : "-";
        body += digits(rng.Between(0, 5));
      }
    }
    body = WithSignAndBlanks(std::move(body), rng);
    // Done after signs and blanks are on, so the edits can damage those as well.
    if (rng.OneIn(4)) {
      const long edits = rng.Between(1, 2);
      for (long k = 0; k < edits; ++k) {
        // The + 1 allows an insertion at the very end and keeps Below from getting 0 for an empty
        // body. At that position an erase or a replacement does nothing.
        const std::size_t at = static_cast<std::size_t>(rng.Below(body.size() + 1));
        const char ch = kGarbageAlphabet[rng.Below(kGarbageAlphabet.size())];
        switch (rng.Below(3)) {
          case 0:
            body.insert(body.begin() + static_cast<long>(at), ch);
            break;
          case 1:
            if (at < body.size()) body.erase(at, 1);
            break;
          default:
            if (at < body.size()) body[at] = ch;
            break;
        }
      }
    }
    c.Add(std::move(body), "structured-random");
  }
}

void AddGarbage(Collector& c, int count) {
  Rng& rng = c.rng();
  for (int i = 0; i < count; ++i) {
    std::string s;
    // A length of 0 is possible and gives the empty text.
    const long n = rng.Between(0, 12);
    for (long k = 0; k < n; ++k) s += kGarbageAlphabet[rng.Below(kGarbageAlphabet.size())];
    c.Add(std::move(s), "garbage");
  }
}

void AddNonAscii(Collector& c, int count) {
  constexpr std::array<std::string_view, 12> kBytes = {
      "\x80",         "\xff",         "\xa0",     "\xc2\xa0", "\xef\xbc\x91", "\xd9\xa3",
      "\xe2\x88\x9e", "\xe2\x80\x89", "\xd0\xb5", "\xc3\xa9", "\xe3\x80\x80", "\xf0\x9f\x98\x80"};
  Rng& rng = c.rng();
  // Alone, before, after and between digits: 48 fixed texts that need no draws.
  for (std::string_view b : kBytes) {
    c.Add(std::string(b), "non-ascii");
    c.Add(std::string(b) + "5", "non-ascii");
    c.Add("5" + std::string(b), "non-ascii");
    c.Add("1" + std::string(b) + "5", "non-ascii");
  }
  for (int i = 0; i < count; ++i) {
    std::string s = std::to_string(rng.Between(0, 99999));
    if (rng.OneIn(2)) s += "." + std::to_string(rng.Between(0, 999));
    if (rng.OneIn(3)) s += "e" + std::to_string(rng.Between(-50, 50));
    const std::size_t at = static_cast<std::size_t>(rng.Below(s.size() + 1));
    // The base text is ASCII, so the bytes always go in as one unbroken run at any position,
    // including the end.
    s.insert(at, rng.Pick(kBytes));
    c.Add(WithSignAndBlanks(std::move(s), rng), "non-ascii");
  }
}

}  // namespace

// All builders share one generator, so changing a count or the order of the calls changes the
// random cases that follow. The differential test also demands at least 200000 texts, 1000 of them
// showing double rounding, and at least half of them numbers; check that after lowering a count or
// adding garbage.
std::vector<NumberCase> GenerateNumberCases(std::uint64_t seed) {
  std::vector<NumberCase> out;
  Rng rng(seed);
  Collector c(out, rng);
  AddExamples(c);
  AddBoundaries(c);
  AddExponentForms(c);
  AddLengthBounds(c);
  AddDoubleMidpoints(c, 5000);
  AddExtendedMidpoints(c, 4000);
  AddDoubleRounding(c, 6000);
  AddPlainValues(c, 1500);
  AddStructuredRandom(c, 30000);
  AddGarbage(c, 40000);
  AddNonAscii(c, 2000);
  return out;
}

// Byte 0 picks the kind of value, bytes 1 to 8 the significand, 9 and 10 the exponent field and 11
// the nudge. The rest only seeds the spellings and cuts, so a change there keeps the value and
// rewrites it.
std::vector<NumberCase> BoundaryCases(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, 12> head{};
  // Missing bytes count as 0. Empty input thus takes case 0 with field and fraction 0, which gives
  // the smallest double subnormal, 2^-1074.
  for (std::size_t i = 0; i < head.size() && i < size; ++i) head[i] = data[i];
  std::uint64_t seed = 14695981039346656037u;  // FNV-1a over the rest
  for (std::size_t i = head.size(); i < size; ++i) seed = (seed ^ data[i]) * 1099511628211u;
  std::uint64_t bits = 0;
  // Little-endian on any host: byte 1 ends up lowest.
  for (std::size_t i = 8; i >= 1; --i) bits = (bits << 8) | head[i];
  const unsigned field = head[9] | (unsigned{head[10]} << 8);
  // The shift runs from 9 to 72 and uses the low six bits of the byte, the direction its top bit.
  // 0x83 means shift 12, upwards.
  const unsigned long shift = 9 + head[11] % 64;
  const bool up = (head[11] & 0x80) != 0;

  // Starts with m = 0, which ExactDecimal cannot handle, so each branch has to assign it. The
  // field remainders below stop short of the exponents of infinities and NaNs.
  Binary v;
  switch (head[0] % 5) {
    case 0:
      v = DoubleFromFields(field % 0x7ff, bits);
      break;
    case 1:
      v = Midpoint(DoubleFromFields(field % 0x7ff, bits));
      break;
    case 2:
      v = Nudged(Midpoint(DoubleFromFields(field % 0x7ff, bits)), shift, up);
      break;
    case 3:
      v = Midpoint(ExtendedFromFields(static_cast<long>(field % 0x7fff), bits));
      break;
    default:
      v = ExtendedFromFields(static_cast<long>(field % 0x7fff), bits);
      break;
  }
  std::vector<NumberCase> out;
  Rng rng(seed);
  Collector c(out, rng);
  // At most 16 texts per input: four at or beside the value and two for each of six cuts.
  c.Around(v, "fuzz", 2);
  return out;
}

}  // namespace fuzz
