// SPDX-License-Identifier: MIT
#include "calc/read_number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/exception.h"
#include "calc/choke_formula.h"
#include "calc/message_texts.h"
#include "test_util.h"

namespace calc {
namespace {

using testing::SameDouble;
using testing::Visible;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The built-in words, spelt out by code point so that a Latin letter that
// looks Cyrillic cannot slip in.
const std::string kInputError =
    "\u041e\u0448\u0438\u0431\u043a\u0430 \u0432\u0432\u043e\u0434\u0430";
const std::string kNumAllowed =
    "\u0414\u043e\u043f\u0443\u0441\u0442\u0438\u043c\u044b \u043b\u0438\u0448\u044c "
    "\u0447\u0438\u0441\u043b\u0430!";
const std::string kPositiveNumAllowed =
    "\u0414\u043e\u043f\u0443\u0441\u0442\u0438\u043c\u044b \u043b\u0438\u0448\u044c "
    "\u043f\u043e\u0437\u0438\u0442\u044b\u0432\u043d\u044b\u0435 "
    "\u0447\u0438\u0441\u043b\u0430!";

struct Box {
  std::string text;
  std::string caption;
  int flags;
  bool operator==(const Box&) const = default;
};

// Installs a recording message box; `action` runs inside each box, as a user
// would act while it is open. Restores the previous box and the texts' defaults.
class ReadNumberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ =
        SetMessageBox([this](const std::string& text, const std::string& caption, int flags) {
          boxes_.push_back({text, caption, flags});
          if (action_) action_(boxes_.size() - 1);
          // What the box shows must not change under it while it is open.
          if (!(boxes_.back() == Box{text, caption, flags})) words_changed_while_open_ = true;
          return 1;
        });
  }
  void TearDown() override {
    SetMessageBox(std::move(previous_));
    for (base::MessageText* text : {&msginputerror, &msgnumallowed, &msgpositivenumallowed}) {
      text->SetCurrent(text->Default());
    }
  }

  std::vector<Box> boxes_;
  std::function<void(std::size_t box_index)> action_;
  bool words_changed_while_open_ = false;

 private:
  MessageBoxFunction previous_;
};

TEST_F(ReadNumberTest, MessageTextsKeysAndDefaults) {
  EXPECT_EQ(msginputerror.Key(), "unit1.msginputerror");
  EXPECT_EQ(msgnumallowed.Key(), "unit1.msgnumallowed");
  EXPECT_EQ(msgpositivenumallowed.Key(), "unit1.msgpositivenumallowed");
  EXPECT_EQ(msginputerror.Default(), kInputError);
  EXPECT_EQ(msgnumallowed.Default(), kNumAllowed);
  EXPECT_EQ(msgpositivenumallowed.Default(), kPositiveNumAllowed);
  // A language switch finds them by enumerating every message text.
  const auto& all = base::MessageTexts();
  for (const base::MessageText* text : {&msginputerror, &msgnumallowed, &msgpositivenumallowed}) {
    EXPECT_NE(std::find(all.begin(), all.end(), text), all.end()) << text->Key();
  }
}

TEST_F(ReadNumberTest, ValuesAndBoxes) {
  enum class Expect { kNoBox, kNotANumberBox, kNegativeBox };
  struct Case {
    std::string text;
    double value;
    Expect box;
  };
  const std::vector<Case> cases = {
      {"", 0.0, Expect::kNoBox},
      {" ", 0.0, Expect::kNotANumberBox},
      {"10", 10.0, Expect::kNoBox},
      {" 5 ", 5.0, Expect::kNoBox},
      {"1e+", 1.0, Expect::kNoBox},
      {".", 0.0, Expect::kNoBox},
      {"-0", -0.0, Expect::kNoBox},
      {"-1e-400", -0.0, Expect::kNoBox},
      {"-.", -0.0, Expect::kNoBox},
      {"inf", kInf, Expect::kNoBox},
      {"1e4000", kInf, Expect::kNoBox},
      {"nan", kNaN, Expect::kNoBox},
      {"-nan", kNaN, Expect::kNoBox},
      {"-5", 0.0, Expect::kNegativeBox},
      {"-inf", 0.0, Expect::kNegativeBox},
      {"-1e4000", 0.0, Expect::kNegativeBox},
      {"-4.9e-324", 0.0, Expect::kNegativeBox},
      {"1,5", 0.0, Expect::kNotANumberBox},
      {"-1,5", 0.0, Expect::kNotANumberBox},
      {"abc", 0.0, Expect::kNotANumberBox},
      {"- 5", 0.0, Expect::kNotANumberBox},
      {"1e", 0.0, Expect::kNotANumberBox},
      {"Infinity", 0.0, Expect::kNotANumberBox},
      {std::string(256, '1'), 0.0, Expect::kNotANumberBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Visible(c.text));
    boxes_.clear();
    const double value = ReadNumber(c.text);
    EXPECT_TRUE(SameDouble(value, c.value)) << value;
    switch (c.box) {
      case Expect::kNoBox:
        EXPECT_TRUE(boxes_.empty());
        break;
      case Expect::kNotANumberBox:
        EXPECT_EQ(boxes_, (std::vector<Box>{{kNumAllowed, kInputError, 16}}));
        break;
      case Expect::kNegativeBox:
        EXPECT_EQ(boxes_, (std::vector<Box>{{kPositiveNumAllowed, kInputError, 16}}));
        break;
    }
  }
}

TEST_F(ReadNumberTest, BoxesUseTheCurrentValuesAtTheMomentOfUse) {
  msginputerror.SetCurrent("Input error");
  msgnumallowed.SetCurrent("Only numbers are allowed!");
  msgpositivenumallowed.SetCurrent("");
  ReadNumber("x");
  ReadNumber("-1");
  msginputerror.SetCurrent("Fehler");
  ReadNumber("1,0");
  EXPECT_EQ(boxes_, (std::vector<Box>{{"Only numbers are allowed!", "Input error", 16},
                                      {"", "Input error", 16},
                                      {"Only numbers are allowed!", "Fehler", 16}}));
}

TEST_F(ReadNumberTest, ABoxKeepsItsWordsWhenTheTextsChangeWhileItIsOpen) {
  // A language switch from inside the box's own event loop.
  action_ = [](std::size_t) {
    msginputerror.SetCurrent("Input error");
    msgnumallowed.SetCurrent("Only numbers are allowed!");
  };
  ReadNumber("x");
  ReadNumber("y");
  EXPECT_EQ(boxes_, (std::vector<Box>{{kNumAllowed, kInputError, 16},
                                      {"Only numbers are allowed!", "Input error", 16}}));
  EXPECT_FALSE(words_changed_while_open_);
}

TEST_F(ReadNumberTest, ErrorInsideTheNegativeBoxLeadsToTheNumberBox) {
  action_ = [](std::size_t index) {
    if (index == 0) throw base::EAbort("closed by force");
  };
  EXPECT_EQ(ReadNumber("-5"), 0.0);
  // The first box was left by the error, then the second one shown.
  EXPECT_EQ(boxes_, (std::vector<Box>{{kPositiveNumAllowed, kInputError, 16},
                                      {kNumAllowed, kInputError, 16}}));
}

TEST_F(ReadNumberTest, ErrorInsideTheNumberBoxReachesTheCaller) {
  action_ = [](std::size_t) { throw base::EConvertError("from the box"); };
  EXPECT_THROW(ReadNumber("abc"), base::EConvertError);
}

TEST_F(ReadNumberTest, OtherThrownObjectsPassThrough) {
  action_ = [](std::size_t) { throw std::runtime_error("not ours"); };
  EXPECT_THROW(ReadNumber("-5"), std::runtime_error);
  EXPECT_THROW(ReadNumber("abc"), std::runtime_error);
  action_ = [](std::size_t) { throw 42; };
  EXPECT_THROW(ReadNumber("-5"), int);
  // One box each; none followed the escaping object.
  EXPECT_EQ(boxes_.size(), 3u);
}

// Two entries read one after the other, as the window's recalculation does:
// both bad gives two boxes, the inductance's first, and counts made with 0.
TEST_F(ReadNumberTest, RecalculationWithBothEntriesRejected) {
  const double L = ReadNumber("1,5");
  const double d = ReadNumber("-4");
  EXPECT_EQ(boxes_, (std::vector<Box>{{kNumAllowed, kInputError, 16},
                                      {kPositiveNumAllowed, kInputError, 16}}));
  const TurnCountTexts counts = CalcAllTurns(L, d);
  for (const std::string& count : counts) EXPECT_EQ(count, "0");
}

// Inductances whose value differs between rounding through the 64-bit
// significand and rounding straight to double change the counts; the
// expected counts come from tests/calc/find_double_rounding.py (exact rounding
// of the text, then Python's double arithmetic, whose sqrt is correctly
// rounded and whose round() ties to even).
TEST_F(ReadNumberTest, DoubleRoundedInductancesGiveTheirOwnCounts) {
  struct Case {
    const char* text;
    std::vector<std::string> counts;
  };
  const std::vector<Case> cases = {
      {"8609e26",
       {"14845551522257432", "22772036515402468", "20994780303685008", "17142166335287576",
        "12660328876957630", "11065220789081034", "7886699246199261"}},
      {"7527e30",
       {"1388132558511614208", "2129298144515064064", "1963115890618788864", "1602877412655128832",
        "1183803423484889856", "1034652920870891264", "737445421709295104"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TurnCountTexts counts = CalcAllTurns(ReadNumber(c.text), ReadNumber("4"));
    EXPECT_EQ(std::vector<std::string>(counts.begin(), counts.end()), c.counts);
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST(ReadNumberDefaultBox, WritesToStandardErrorUntilABoxIsInstalled) {
  MessageBoxFunction previous = SetMessageBox(nullptr);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ReadNumber("-2"), 0.0);
  const std::string written = ::testing::internal::GetCapturedStderr();
  SetMessageBox(std::move(previous));
  EXPECT_EQ(written, kInputError + ": " + kPositiveNumAllowed + "\n");
}

}  // namespace
}  // namespace calc
