// SPDX-License-Identifier: MIT
// Window layouts as text. A layout describes one window: its properties and
// the components it owns, nested as they are parented on screen.
//
//   object fMain: TfMain
//     Caption = 'Расчет простых самодельных дросселей'
//     ClientWidth = 578
//     object CustomPanel: TPanel
//       Left = 8
//       object CustomD: TEdit
//         Text = '4'
//         OnChange = CustomDChange
//       end
//     end
//   end
//
// One item a line; indentation is free. Values are integers, identifiers
// (enumerations, True/False, handler names), sets "[fsBold, fsItalic]" and
// strings: single-quoted UTF-8 pieces ('' is a quote) and character codes
// (#10) written next to each other, e.g. 'Автор:'#10'Сайт:'. A value that
// ends with "+" continues on the next line. Properties of a nested object
// are reached with a dotted path (Font.Height).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

class Component;

struct LayoutValue {
  enum class Kind { Integer, String, Identifier, Set };
  Kind kind = Kind::Integer;
  std::int64_t integer = 0;
  std::string text;                // String: the decoded text; Identifier: the name
  std::vector<std::string> items;  // Set: the identifiers
};

struct LayoutProperty {
  std::string path;  // "Caption", "Font.Height"
  LayoutValue value;
  int line = 0;
};

struct LayoutObject {
  std::string name;
  std::string class_name;
  std::vector<LayoutProperty> properties;
  std::vector<std::unique_ptr<LayoutObject>> children;
  int line = 0;
};

// Parses a layout text; a malformed text throws EFormatError naming the line.
std::unique_ptr<LayoutObject> ParseLayout(std::string_view text);

// Reads a layout into `root`: checks that the top object's class is root's
// class, sets the root's name and properties, creates each nested object by
// class name (owned by root, parented by the enclosing object), binds event
// properties to root's handlers and finally root's member fields to the
// components of the same names. Unknown classes, properties, handlers and
// missing or mistyped members throw EFormatError. While an active translator
// is set, every translatable text read passes through it under its window
// text key. No component raises events while this runs.
void ReadLayout(Component& root, const LayoutObject& layout);

}  // namespace forms
