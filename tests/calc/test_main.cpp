// SPDX-License-Identifier: MIT
// Starts the tests the way the program starts: the C library's locale comes
// from the environment. CTest runs this executable once more under
// LC_ALL=ru_RU.UTF-8 (whose C library number conversions expect ",") and once
// under tr_TR.UTF-8 (where "I" and "i" are not each other's case pair).
#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
