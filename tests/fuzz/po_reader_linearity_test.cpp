// SPDX-License-Identifier: MIT
// The PO reader must stay linear in its input: a catalog made of n copies of
// a pathological line, and one of 8n copies, are read and the heap traffic
// of both readings is compared. Heap bytes are a deterministic measure of
// the copying a reader does (repeated whole-string concatenation shows up
// as quadratic growth); times are printed for information only.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "i18n/po_catalog.h"

namespace {

bool counting = false;
std::size_t allocated_bytes = 0;
std::size_t allocations = 0;

// Every form of operator new and delete goes through malloc and free here:
// one left to the library would hand its memory to the free of ours (or
// the other way round), which AddressSanitizer reports as a mismatch; the
// standard library and GoogleTest use the nothrow forms, for one.
void* TryAllocate(std::size_t size, std::size_t alignment = 0) noexcept {
  if (counting) {
    allocated_bytes += size;
    ++allocations;
  }
  if (size == 0) size = 1;
  if (alignment == 0) return std::malloc(size);
  // aligned_alloc takes whole multiples of the alignment only.
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* Allocate(std::size_t size, std::size_t alignment = 0) {
  if (void* p = TryAllocate(size, alignment)) return p;
  throw std::bad_alloc();
}

std::size_t Bytes(std::align_val_t alignment) {
  return static_cast<std::size_t>(alignment);
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return TryAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return TryAllocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return Allocate(size, Bytes(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return Allocate(size, Bytes(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return TryAllocate(size, Bytes(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return TryAllocate(size, Bytes(alignment));
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace {

struct Pathology {
  const char* name;
  std::string_view head;  // once at the start
  std::string_view line;  // repeated
  std::string_view tail;  // once at the end
};

// Each repeated line feeds one growing string or one growing index.
constexpr Pathology kPathologies[] = {
    {"continued msgstr", "#: k\nmsgid \"s\"\nmsgstr \"\"\n", "\"0123456789abcdef\"\n", ""},
    {"continued msgid", "#: k\nmsgid \"\"\n", "\"0123456789abcdef\"\n", "msgstr \"t\"\n"},
    {"comment lines", "", "# a translator's comment line\n", "#: k\nmsgid \"s\"\nmsgstr \"t\"\n"},
    {"extracted comments", "", "#. extracted comment\n", "#: k\nmsgstr \"t\"\n"},
    {"previous-source lines", "", "#| msgid \"an older text\"\n", "#: k\nmsgstr \"t\"\n"},
    {"flag lines", "", "#, fuzzy, c-format\n", "#: k\nmsgstr \"t\"\n"},
    {"key lines", "", "#: TfMain:Label1:Caption\n", "msgstr \"t\"\n"},
    {"same key entries", "", "#: tfmain.label1.caption\nmsgid \"s\"\nmsgstr \"t\"\n", ""},
    {"same source entries", "", "#: k\nmsgid \"same source\"\nmsgstr \"t\"\n", ""},
    {"keyless entries", "", "msgid \"\"\nmsgstr \"\"\n\"header text\\n\"\n", ""},
    {"escapes in one line", "#: k\nmsgstr \"", "\\n\\t\\\"\\\\\\q", "\"\n"},
    {"empty lines", "#: k\nmsgid \"s\"\n", "\r\n\n\r", "msgstr \"t\"\n"},
    {"lone quotes", "#: k\nmsgstr \"t\"\n", "\"\n", ""},
    {"other lines", "", "stray text that ends the entry\n", "#: k\nmsgstr \"t\"\n"},
    {"long unterminated line", "msgstr \"", "0123456789", "\n"},
};

std::string Repeat(const Pathology& p, std::size_t copies) {
  std::string text(p.head);
  text.reserve(p.head.size() + p.line.size() * copies + p.tail.size());
  for (std::size_t i = 0; i < copies; ++i) text += p.line;
  text += p.tail;
  return text;
}

struct Work {
  std::size_t bytes = 0;
  std::size_t allocations = 0;
  double milliseconds = 0;
};

Work Measure(const std::string& text) {
  allocated_bytes = 0;
  allocations = 0;
  counting = true;
  const auto start = std::chrono::steady_clock::now();
  {
    const i18n::PoCatalog catalog(text);
    (void)catalog.Lookup("k", "s");
  }
  const auto stop = std::chrono::steady_clock::now();
  counting = false;
  return {allocated_bytes, allocations,
          std::chrono::duration<double, std::milli>(stop - start).count()};
}

TEST(PoReaderLinearity, HeapTrafficGrowsLinearly) {
  constexpr std::size_t kCopies = 4000;
  constexpr std::size_t kFactor = 8;
  // Linear growth gives 8; doubling buffers can add up to about 2x on top.
  // Quadratic growth would give 64.
  constexpr double kMaxRatio = 20;
  for (const Pathology& p : kPathologies) {
    const std::string small = Repeat(p, kCopies);
    const std::string large = Repeat(p, kCopies * kFactor);
    const Work a = Measure(small);
    const Work b = Measure(large);
    const double bytes_ratio = static_cast<double>(b.bytes) / static_cast<double>(a.bytes + 1);
    const double count_ratio =
        static_cast<double>(b.allocations) / static_cast<double>(a.allocations + 1);
    std::printf(
        "%-24s %8zu -> %9zu bytes read: heap x%5.1f, allocations x%5.1f, %7.2f -> %8.2f ms\n",
        p.name, small.size(), large.size(), bytes_ratio, count_ratio, a.milliseconds,
        b.milliseconds);
    EXPECT_LE(bytes_ratio, kMaxRatio) << p.name;
    EXPECT_LE(count_ratio, kMaxRatio) << p.name;
  }
}

}  // namespace
