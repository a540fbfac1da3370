// SPDX-License-Identifier: MIT
#include "i18n/translate.h"

#include <string>
#include <vector>

#include "base/ascii.h"
#include "base/message_text.h"
#include "base/resource_list.h"
#include "forms/component.h"
#include "i18n/catalogs.h"
#include "i18n/message_reset.h"
#include "i18n/po_catalog.h"

namespace i18n {
namespace {

// Window texts are looked up with an empty source text, so a text that has
// no usable entry never falls back to a match on what it currently shows.
class CatalogTranslator final : public forms::Translator {
 public:
  explicit CatalogTranslator(const PoCatalog& catalog) : catalog_(catalog) {}
  std::string Translate(std::string_view key, std::string_view source) override {
    return catalog_.Lookup(key, source);
  }

 private:
  const PoCatalog& catalog_;
};

// The active translator is set only while the windows are being re-texted,
// and cleared however that ends.
class ActiveTranslatorScope {
 public:
  explicit ActiveTranslatorScope(forms::Translator& translator) {
    forms::SetActiveTranslator(&translator);
  }
  ~ActiveTranslatorScope() { forms::SetActiveTranslator(nullptr); }
  ActiveTranslatorScope(const ActiveTranslatorScope&) = delete;
  ActiveTranslatorScope& operator=(const ActiveTranslatorScope&) = delete;
};

void TranslateProperties(forms::Persistent& object, const std::string& path,
                         forms::Translator& translator) {
  forms::ForEachProperty(object.GetClassInfo(), [&](const forms::PropertyInfo& property) {
    if (!property.Readable() || !property.IsStored(object)) return;
    std::string property_path = path;
    property_path += '.';
    property_path += property.name;

    if (property.kind == forms::PropertyKind::TranslateString) {
      if (property.get_text == nullptr || property.set_text == nullptr) return;
      const std::string text = translator.Translate(base::AsciiLowerCase(property_path), {});
      if (!text.empty()) property.set_text(object, text);
      return;
    }
    if (property.kind != forms::PropertyKind::Object || property.get_object == nullptr) return;

    forms::Persistent* value = property.get_object(object);
    if (value == nullptr) return;
    if (auto* collection = dynamic_cast<forms::Collection*>(value)) {
      for (std::size_t i = 0; i < collection->Count(); ++i) {
        TranslateProperties(collection->Item(i), property_path + '[' + std::to_string(i) + ']',
                            translator);
      }
    } else if (auto* component = dynamic_cast<forms::Component*>(value)) {
      // A component that is merely referenced belongs to someone else.
      if (component->IsSubComponent()) TranslateProperties(*component, property_path, translator);
    } else {
      TranslateProperties(*value, property_path, translator);
    }
  });
}

}  // namespace

std::string CatalogLanguage(const PoCatalog& catalog) {
  if (!catalog.HasHeader()) return {};
  constexpr std::string_view kField = "Language:";
  std::string_view rest = catalog.Header().translation;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.size() < kField.size() ||
        base::AsciiLowerCase(line.substr(0, kField.size())) != "language:") {
      continue;
    }
    line.remove_prefix(kField.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
      line.remove_suffix(1);
    }
    return std::string(line);
  }
  return {};
}

void TranslateWindow(forms::Component& window, forms::Translator& translator) {
  const std::string path(window.ClassName());
  TranslateProperties(window, path, translator);
  // Only what the window owns directly: a label on a panel is still owned by
  // the window, so its key has no panel name in it.
  const std::vector<forms::Component*> owned = window.OwnedComponents();
  for (forms::Component* component : owned) {
    if (component->IsFrame()) TranslateWindow(*component, translator);
    if (component->Name().empty()) continue;
    TranslateProperties(*component, path + '.' + component->Name(), translator);
  }
}

void TranslateAllWindows(forms::Translator& translator) {
  const std::vector<forms::Component*> forms_now = forms::Forms();
  for (forms::Component* form : forms_now) TranslateWindow(*form, translator);
  const std::vector<forms::Component*> modules = forms::DataModules();
  for (forms::Component* module : modules) TranslateWindow(*module, translator);
}

bool TranslateFromResource(std::string_view name) {
  const base::Resource* resource = base::Resources().Find(name, kCatalogType);
  if (resource == nullptr) return false;

  // Read afresh on every switch; released when this function is left.
  const PoCatalog catalog(resource->value);
  if (!ResetMessageTexts(catalog)) return false;

  CatalogTranslator translator(catalog);
  {
    const ActiveTranslatorScope active(translator);
    TranslateAllWindows(translator);
  }
  // Every window has its catalog texts now; each may follow the language
  // with what it keeps outside the catalogs.
  const std::string language = CatalogLanguage(catalog);
  const std::vector<forms::Component*> forms_now = forms::Forms();
  for (forms::Component* form : forms_now) form->LanguageChanged(language);
  return true;
}

}  // namespace i18n
