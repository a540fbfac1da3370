// SPDX-License-Identifier: MIT
// The run-time language switch: the message texts and then every window.
#pragma once

#include <string>
#include <string_view>

#include "i18n/message_reset.h"

namespace forms {
class Component;
class Translator;
}  // namespace forms

namespace i18n {

class PoCatalog;

// Finds the compiled-in catalog `name` (type "PO"), re-sets every message
// text from it, then re-texts every existing window (visible or hidden) and
// data module by key, and last tells every window the catalog's language
// (forms::Component::LanguageChanged). False when there is no such catalog
// (nothing changes)
// or when re-setting the message texts failed (windows are left alone).
// Errors while reading the catalog or re-texting a window propagate.
bool TranslateFromResource(std::string_view name);

// Re-texts one window: its stored translatable texts and those of the
// components it owns, by keys such as "tfmain.label2.caption" built from the
// class name. A text is only changed when the translator returns a
// non-empty text for it.
void TranslateWindow(forms::Component& window, forms::Translator& translator);

// The language code a catalog's header names ("Language: en" gives "en");
// empty when it names none.
std::string CatalogLanguage(const PoCatalog& catalog);

// Re-texts every existing window and then every data module.
void TranslateAllWindows(forms::Translator& translator);

}  // namespace i18n
