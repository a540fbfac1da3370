// SPDX-License-Identifier: MIT
// One language switch as the EN and RU buttons run it: find the catalog,
// read it, re-set the message texts, re-text every window, release. The
// windows here are stand-ins with the same class names, component names and
// translatable texts as the program's two windows, so every catalog key is
// looked up and set as in the program, without a display.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/resource_list.h"
#include "calc/message_texts.h"
#include "forms/component.h"
#include "i18n/catalogs.h"
#include "i18n/po_catalog.h"
#include "i18n/translate.h"

namespace {

using forms::PropertyKind;

// A plain String property among the TranslateString ones: the font is reached through a control's
// Font property, so a window's property tables lead into a nested object as well as to its own
// texts. Every class here pairs its accessors with a constexpr table, and GetClassInfo() hands out
// the table of the object's dynamic type.
class BenchFont : public forms::Persistent {
 public:
  const std::string& Name() const { return name_; }
  void SetName(std::string_view v) { name_ = std::string(v); }
  const forms::ClassInfo& GetClassInfo() const noexcept override { return class_info; }
  static const forms::ClassInfo class_info;

 private:
  std::string name_ = "Sans";
};
constexpr forms::PropertyInfo kFontProperties[] = {
    forms::TextProperty<BenchFont, &BenchFont::Name, &BenchFont::SetName>("Name",
                                                                          PropertyKind::String),
};
const forms::ClassInfo BenchFont::class_info{
    .class_name = "TFont", .parent = &forms::Persistent::class_info, .properties = kFontProperties};

// A control with the usual translatable texts: a caption (or an entry's
// text), and a hint that is recorded only when set.
class BenchControl : public forms::Component {
 public:
  using Component::Component;
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view v) { caption_ = std::string(v); }
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string_view v) { hint_ = std::string(v); }
  BenchFont& Font() { return font_; }
  const forms::ClassInfo& GetClassInfo() const noexcept override { return class_info; }
  static const forms::ClassInfo class_info;

 private:
  std::string caption_;
  std::string hint_;
  BenchFont font_;
};
// The cast is unchecked, so this may only be given a BenchControl or a class derived from it. That
// holds because the predicate is attached only to the Hint entry of BenchControl's own table. No
// hint is set while the windows are built, so it starts out false for every control.
bool HintStored(const forms::Persistent& p) {
  return !static_cast<const BenchControl&>(p).Hint().empty();
}
constexpr forms::PropertyInfo kControlProperties[] = {
    forms::TextProperty<BenchControl, &BenchControl::Caption, &BenchControl::SetCaption>(
        "Caption", PropertyKind::TranslateString),
    forms::TextProperty<BenchControl, &BenchControl::Hint, &BenchControl::SetHint>(
        "Hint", PropertyKind::TranslateString, &HintStored),
    forms::ObjectProperty<BenchControl, &BenchControl::Font>("Font"),
};
const forms::ClassInfo BenchControl::class_info{.class_name = "TBenchControl",
                                                .parent = &forms::Component::class_info,
                                                .properties = kControlProperties};

// An entry box: its text property is called Text.
class BenchEdit : public BenchControl {
 public:
  using BenchControl::BenchControl;
  const forms::ClassInfo& GetClassInfo() const noexcept override { return class_info; }
  static const forms::ClassInfo class_info;
};
// The accessors are BenchControl's, so Text reads and writes the same caption_ that SetCaption()
// fills.
constexpr forms::PropertyInfo kEditProperties[] = {
    forms::TextProperty<BenchControl, &BenchControl::Caption, &BenchControl::SetCaption>(
        "Text", PropertyKind::TranslateString),
};
// The parent is Component's class info although the C++ base is BenchControl. Following the parent
// links therefore bypasses kControlProperties, and an entry gets Text from here but not Caption,
// Hint or Font.
const forms::ClassInfo BenchEdit::class_info{.class_name = "TBenchEdit",
                                             .parent = &forms::Component::class_info,
                                             .properties = kEditProperties};

class BenchWindow : public BenchControl {
 public:
  // The class info is held by reference and must outlive the window; kMainClass and kAboutClass
  // do, being namespace-scope constants. Registration comes last, when info_ and the caption are
  // already in place.
  BenchWindow(const forms::ClassInfo& info, std::string_view caption)
      : BenchControl(nullptr), info_(info) {
    SetCaption(caption);
    forms::RegisterForm(this);
  }
  // Unregisters in the destructor body, while the members and the BenchControl base are still
  // alive.
  ~BenchWindow() override { forms::UnregisterForm(this); }
  template <class T = BenchControl>
  void Add(std::string_view name, std::string_view text = {}) {
    auto* control = new T(this);
    control->SetName(name);
    control->SetCaption(text);
  }
  const forms::ClassInfo& GetClassInfo() const noexcept override { return info_; }

 private:
  const forms::ClassInfo& info_;
};
// Lists no properties of its own; Caption, Hint and Font come through the parent link.
const forms::ClassInfo kMainClass{.class_name = "TfMain", .parent = &BenchControl::class_info};
const forms::ClassInfo kAboutClass{.class_name = "TfAbout", .parent = &BenchControl::class_info};

struct Windows {
  // The members main and about are built and registered, in that order, before this body adds
  // their controls. Label1 to Label5, Image1 and BitBtn1 occur in both windows, so a control name
  // is unique only within its window.
  Windows() {
    for (int i = 1; i <= 18; ++i) main.Add("Label" + std::to_string(i), "текст");
    for (std::string_view panel : {"CustomPanel", "MLTPanel1", "MLTPanel2", "FerritePanel"}) {
      main.Add(panel);
    }
    main.Add<BenchEdit>("LDest", "100");
    main.Add<BenchEdit>("CustomD", "4");
    for (std::string_view result : {"CustomResult", "MLT0125Result", "MLT025Result", "MLT05Result",
                                    "MLT1Result", "MLT2Result", "Ferrite28Result"}) {
      main.Add(result, "?");
    }
    main.Add("Button1", "EN");
    main.Add("Button2", "RU");
    main.Add("BitBtn1");
    main.Add("BitBtn2");
    main.Add("Image1");
    for (int i = 1; i <= 5; ++i) about.Add("Label" + std::to_string(i), "текст");
    about.Add("Panel1");
    about.Add("Image1");
    about.Add("BitBtn1", "OK");
  }
  BenchWindow main{kMainClass, "Расчет простых самодельных дросселей"};
  BenchWindow about{kAboutClass, "О программе"};
};

void BM_LanguageSwitch(benchmark::State& state) {
  // Built outside the timed loop. Google Benchmark may call this function several times with
  // growing iteration counts; each call's windows unregister on return, so they do not pile up.
  Windows windows;
  bool english = true;
  for (auto _ : state) {
    // Not const: newer Google Benchmarks deprecate DoNotOptimize of a const value.
    bool ok = i18n::TranslateFromResource(english ? "project1.en" : "project1.ru");
    benchmark::DoNotOptimize(ok);
    // Alternating makes each iteration change the language: the windows start with Russian texts,
    // the first pass asks for project1.en, the second for project1.ru.
    english = !english;
  }
  // An odd iteration count ends in English and an even one in Russian, so the check asks only that
  // texts are present.
  if (windows.main.Caption().empty() || calc::msginputerror.Current().empty()) {
    state.SkipWithError("the switch lost a text");
  }
}
BENCHMARK(BM_LanguageSwitch)->Unit(benchmark::kMicrosecond);

// The reading part alone, for comparison.
void BM_ReadCatalog(benchmark::State& state) {
  // The lookup stays outside the loop, and it relies on main() having registered the catalogs.
  // Each iteration then covers building the catalog and destroying it.
  const base::Resource* resource = base::Resources().Find("project1.ru", "PO");
  for (auto _ : state) {
    const i18n::PoCatalog catalog(resource->value);
    benchmark::DoNotOptimize(catalog.Entries().data());
  }
}
BENCHMARK(BM_ReadCatalog)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Must precede the benchmarks, which find their catalogs by name.
  i18n::RegisterCatalogs();
  benchmark::Initialize(&argc, argv);
  // Initialize() has already removed the flags it knows, so whatever is left is a mistake and ends
  // the run with status 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
