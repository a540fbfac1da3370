// SPDX-License-Identifier: MIT
// Files compiled into a program come out byte for byte as they are in the
// tree, and are found by their exact path: in their own bundle, among the
// registered bundles, and through the window layer's resources.
#include "base/compiled_in.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <span>
#include <string>

#include "base/exception.h"
#include "forms/resources.h"

// The test's bundles (tests/forms/CMakeLists.txt): the same two files, one
// bundle registered and one not.
std::span<const base::CompiledInFile> compiled_in_test_files();
std::span<const base::CompiledInFile> compiled_in_test_registered_files();

namespace {

std::string FileBytes(const std::string& relative) {
  std::string bytes;
  std::FILE* file = std::fopen((std::string(CHOKECALC_SOURCE_DIR) + "/" + relative).c_str(), "rb");
  EXPECT_NE(file, nullptr) << relative;
  if (file == nullptr) return bytes;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    bytes.append(buffer, n);
  std::fclose(file);
  return bytes;
}

TEST(CompiledIn, BytesAreTheFilesAsBuilt) {
  const std::span<const base::CompiledInFile> files = compiled_in_test_files();
  ASSERT_EQ(files.size(), 3u);
  // A text, binary pixels with NUL bytes, and a one-byte file: sizes that
  // are not whole blocks of the data's alignment.
  const char* sources[] = {"tests/forms/data/probe.layout", "tests/forms/data/cut_short.pixels",
                           "tests/forms/data/one_byte"};
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string expected = FileBytes(sources[i]);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(files[i].bytes.size(), expected.size()) << sources[i];
    EXPECT_EQ(files[i].bytes, expected) << sources[i];
    // One NUL follows each file, so a text can be handed to C as it is.
    EXPECT_EQ(files[i].bytes.data()[files[i].bytes.size()], '\0') << sources[i];
  }
  EXPECT_NE(FileBytes(sources[1]).find('\0'), std::string::npos);
}

TEST(CompiledIn, FoundByExactPath) {
  const std::span<const base::CompiledInFile> files = compiled_in_test_files();
  ASSERT_NE(base::FindCompiledIn(files, "/test/pixels"), nullptr);
  EXPECT_EQ(base::FindCompiledIn(files, "/test/pixels")->bytes, files[1].bytes);
  for (const char* other : {"/test/Pixels", "/test/pixels/", "test/pixels", "/test/pixel", ""}) {
    EXPECT_EQ(base::FindCompiledIn(files, other), nullptr) << other;
  }
}

// Only a registered bundle is seen by the program-wide lookup; the other
// stays private to whoever holds it (as the catalogs do).
TEST(CompiledIn, RegisteredBundlesAreTheResources) {
  EXPECT_EQ(base::FindCompiledIn("/test/pixels"), nullptr);
  const base::CompiledInFile* layout = base::FindCompiledIn("/chokecalc/forms/tfcompiled.layout");
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->bytes, FileBytes("tests/forms/data/probe.layout"));

  std::string text;
  EXPECT_TRUE(forms::LookupResource("forms/tfcompiled.layout", &text));
  EXPECT_EQ(text, layout->bytes);
  EXPECT_EQ(forms::ResourceBytes("/chokecalc/forms/tfcompiled.layout").data(),
            layout->bytes.data());  // no copy
  EXPECT_NO_THROW(forms::RequireResource("forms/tfcompiled.layout"));
  EXPECT_FALSE(forms::LookupResource("forms/TFCOMPILED.layout", &text));
  EXPECT_TRUE(forms::ResourceBytes("forms/none.layout").empty());
  EXPECT_THROW(forms::RequireResource("forms/none.layout"), base::EResNotFound);

  std::set<std::string> paths;
  base::ForEachCompiledIn([&](const base::CompiledInFile& file) { paths.emplace(file.path); });
  EXPECT_EQ(paths, (std::set<std::string>{"/chokecalc/forms/tfcompiled.layout",
                                          "/chokecalc/pictures/one_byte"}));
}

}  // namespace
