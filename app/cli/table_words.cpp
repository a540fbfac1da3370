// SPDX-License-Identifier: MIT
#include "app/cli/table_words.h"

#include <utility>

namespace cli {
namespace {

// One caption of the main window, as a component of WindowWords.
class WindowText : public forms::Component {
 public:
  WindowText(forms::Component* owner, std::string_view name, std::string_view caption)
      : Component(owner), caption_(caption) {
    SetName(name);
  }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption) { caption_ = std::string(caption); }

  const forms::ClassInfo& GetClassInfo() const noexcept override { return class_info; }
  static const forms::ClassInfo class_info;

 private:
  std::string caption_;
};

constexpr forms::PropertyInfo kWindowTextProperties[] = {
    forms::TextProperty<WindowText, &WindowText::Caption, &WindowText::SetCaption>(
        "Caption", forms::PropertyKind::TranslateString),
};
const forms::ClassInfo WindowText::class_info{.class_name = "TWindowText",
                                              .parent = &forms::Component::class_info,
                                              .properties = kWindowTextProperties};

// The main window's built-in texts of the labels the table uses.
constexpr std::pair<std::string_view, std::string_view> kBuiltInTexts[] = {
    {"Label1", "Введите требуемую индуктивность, мкГн"},
    {"Label2", "Свое значение диаметра каркаса, мм"},
    {"Label6", "МЛТ-0.125"},
    {"Label7", "МЛТ-0.25"},
    {"Label8", "МЛТ-0.5"},
    {"Label9", "МЛТ-1"},
    {"Label10", "МЛТ-2"},
    {"Label16", "На феррите"},
};

// The part after the last ", " (the unit of "..., mm"); all of it when none.
std::string_view Unit(std::string_view text) {
  const std::size_t comma = text.rfind(", ");
  return comma == std::string_view::npos ? text : text.substr(comma + 2);
}

std::string_view LastWord(std::string_view text) {
  const std::size_t blank = text.rfind(' ');
  return blank == std::string_view::npos ? text : text.substr(blank + 1);
}

}  // namespace

// Named after the window whose keys it carries.
const forms::ClassInfo WindowWords::class_info{.class_name = "TfMain",
                                               .parent = &forms::Component::class_info};

WindowWords::WindowWords() : Component(nullptr) {
  for (const auto& [name, text] : kBuiltInTexts) new WindowText(this, name, text);
  forms::RegisterDataModule(this);
}

WindowWords::~WindowWords() {
  forms::UnregisterDataModule(this);
}

std::string_view WindowWords::Text(std::string_view label) const {
  const auto* text = dynamic_cast<const WindowText*>(FindComponent(label));
  return text == nullptr ? std::string_view() : std::string_view(text->Caption());
}

TableWords WindowWords::Table() const {
  TableWords words;
  words.inductance = "L, " + std::string(Unit(Text("Label1")));
  words.own_former = "d = {} " + std::string(Unit(Text("Label2")));
  for (std::size_t i = 0; i < words.standard_formers.size(); ++i) {
    words.standard_formers[i] = Text("Label" + std::to_string(6 + i));
  }
  words.ferrite_rod = LastWord(Text("Label16"));
  return words;
}

}  // namespace cli
