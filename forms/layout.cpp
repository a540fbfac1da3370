// SPDX-License-Identifier: MIT
#include "forms/layout.h"

#include <charconv>
#include <limits>

#include "base/ascii.h"
#include "base/exception.h"
#include "forms/component.h"

namespace forms {
namespace {

// Turns layout text into a tree of objects and then applies that tree to a live component.
// ParseLayout walks the text line by line, using a stack of open objects to place each property
// and child, and checks syntax only. ReadLayout takes the finished tree and resolves its names
// against the class, property and method tables, so an unknown class or property surfaces there
// and not while parsing. Reader creates and fills the components first, and BindFields runs after
// it because it looks components up by name. Both halves report errors through Fail with a line
// number carried in the tree, except BindFields, whose errors concern the class and not a line.
[[noreturn]] void Fail(int line, const std::string& what) {
  throw base::EFormatError("Layout line " + std::to_string(line) + ": " + what);
}

// The grammar is ASCII whatever the C library's locale says.
using base::IsAsciiDigit;
using base::IsAsciiLetter;

constexpr bool IsIdentStart(char c) {
  return IsAsciiLetter(c) || c == '_';
}
constexpr bool IsIdentChar(char c) {
  return IsIdentStart(c) || IsAsciiDigit(c);
}

// Returns a view into the same characters, so the result lives no longer than the text it was cut
// from. A carriage return is stripped only at the end, which lets lines ending in CR LF parse like
// plain ones.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// Picks the sequence length by the size of the code, then spreads its bits six at a time over the
// trailing bytes. For 0x420 the two-byte branch gives 0xC0 | 0x10 = 0xD0 and 0x80 | 0x20 = 0xA0.
// The caller must have ruled out surrogates and codes above 0x10FFFF, as nothing is checked here.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::int64_t ParseInteger(std::string_view s, int line) {
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Requiring the scan to end at the last character rejects "12a", which from_chars alone would
  // accept as 12. The error code covers a lone "-" and numbers that do not fit in 64 bits.
  if (ec != std::errc() || end != s.data() + s.size()) Fail(line, "bad number " + std::string(s));
  return v;
}

// A string value: quoted pieces and #nn codes, nothing else.
std::string ParseString(std::string_view s, int line) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '\'') {
      ++i;
      for (;;) {
        if (i >= s.size()) Fail(line, "unterminated string");
        if (s[i] == '\'') {
          // A doubled quote stands for one quote and the piece goes on; a single one closes it. So
          // 'it''s' yields it's.
          if (i + 1 < s.size() && s[i + 1] == '\'') {
            out += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += s[i++];
      }
    } else if (s[i] == '#') {
      ++i;
      std::size_t start = i;
      while (i < s.size() && IsAsciiDigit(s[i])) ++i;
      // Seven digits are enough for the largest code point, 1114111, and keep the number far from
      // overflow. The count includes leading zeros.
      if (start == i || i - start > 7) Fail(line, "bad character code");
      std::int64_t code = ParseInteger(s.substr(start, i - start), line);
      // Surrogates are refused because they are halves of UTF-16 pairs and have no valid UTF-8
      // form.
      if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) Fail(line, "bad character code");
      AppendUtf8(out, static_cast<std::uint32_t>(code));
    } else {
      Fail(line, "unexpected text in string value");
    }
  }
  return out;
}

// The first character alone decides the kind, and the chosen branch must then accept the whole
// text. Expects text already trimmed by the caller.
LayoutValue ParseValue(std::string_view s, int line) {
  LayoutValue v;
  if (s.empty()) Fail(line, "missing value");
  if (s.front() == '\'' || s.front() == '#') {
    v.kind = LayoutValue::Kind::String;
    v.text = ParseString(s, line);
  } else if (s.front() == '[') {
    // A lone "[" fails here too, since it is its own last character; the subtraction of 2 below
    // therefore never goes under zero.
    if (s.back() != ']') Fail(line, "unterminated set");
    v.kind = LayoutValue::Kind::Set;
    std::string_view inner = s.substr(1, s.size() - 2);
    // Stops when only blanks remain, so "[]" gives no items and a comma after the last item is
    // tolerated. An empty item before a comma, as in "[,fsBold]", is an error.
    while (!Trim(inner).empty()) {
      std::size_t comma = inner.find(',');
      std::string_view item = Trim(inner.substr(0, comma));
      if (item.empty() || !IsIdentStart(item.front())) Fail(line, "bad set element");
      for (char c : item) {
        if (!IsIdentChar(c)) Fail(line, "bad set element");
      }
      v.items.emplace_back(item);
      if (comma == std::string_view::npos) break;
      inner.remove_prefix(comma + 1);
    }
  } else if (s.front() == '-' || IsAsciiDigit(s.front())) {
    v.kind = LayoutValue::Kind::Integer;
    v.integer = ParseInteger(s, line);
  } else if (IsIdentStart(s.front())) {
    v.kind = LayoutValue::Kind::Identifier;
    for (char c : s) {
      if (!IsIdentChar(c)) Fail(line, "bad identifier " + std::string(s));
    }
    v.text = std::string(s);
  } else {
    Fail(line, "bad value " + std::string(s));
  }
  return v;
}

// Accepts identifiers joined by single dots. The flag is true wherever a new segment must begin,
// so "Font.Height" passes while an empty text, "Font." and "Font..Height" fail.
bool IsPropertyPath(std::string_view s) {
  bool want_start = true;
  for (char c : s) {
    if (want_start) {
      if (!IsIdentStart(c)) return false;
      want_start = false;
    } else if (c == '.') {
      want_start = true;
    } else if (!IsIdentChar(c)) {
      return false;
    }
  }
  return !want_start;
}

}  // namespace

std::unique_ptr<LayoutObject> ParseLayout(std::string_view text) {
  std::unique_ptr<LayoutObject> root;
  // Open objects, innermost last. The raw pointers stay valid while children are added, because
  // each object sits in its own allocation and only the owning pointers move when a vector grows.
  std::vector<LayoutObject*> stack;
  LayoutProperty* continued = nullptr;  // a string value that ended with "+"
  int line_no = 0;
  std::size_t pos = 0;
  // The comparison includes the end, so empty text still counts as one line, and text ending in a
  // newline gets a last empty line.
  while (pos <= text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = Trim(text.substr(pos, eol - pos));
    pos = eol + 1;
    ++line_no;
    // Tested before blank lines and comments are skipped, so neither may stand between the pieces
    // of a continued string.
    if (continued != nullptr) {
      // Each piece of a "+" chain is a string of its own.
      bool more = !line.empty() && line.back() == '+';
      if (more) line = Trim(line.substr(0, line.size() - 1));
      if (line.empty() || (line.front() != '\'' && line.front() != '#')) {
        Fail(line_no, "a string must follow \"+\"");
      }
      continued->value.text += ParseString(line, line_no);
      if (!more) continued = nullptr;
      continue;
    }
    if (line.empty() || line.starts_with("//")) continue;
    if (line.starts_with("object ") || line.starts_with("object\t")) {
      std::string_view rest = Trim(line.substr(7));
      std::size_t colon = rest.find(':');
      if (colon == std::string_view::npos) Fail(line_no, "expected \"object Name: Class\"");
      auto object = std::make_unique<LayoutObject>();
      object->name = std::string(Trim(rest.substr(0, colon)));
      object->class_name = std::string(Trim(rest.substr(colon + 1)));
      object->line = line_no;
      // The path check does the identifier work and the dot search then rules out paths. The class
      // is required, but the name may be left empty.
      if (!IsPropertyPath(object->class_name) ||
          object->class_name.find('.') != std::string::npos ||
          (!object->name.empty() && !IsPropertyPath(object->name)) ||
          object->name.find('.') != std::string::npos) {
        Fail(line_no, "bad object header");
      }
      LayoutObject* raw = object.get();
      if (stack.empty()) {
        // An empty stack with a root already set means the first object was closed and another
        // begins beside it.
        if (root) Fail(line_no, "a second top-level object");
        root = std::move(object);
      } else {
        stack.back()->children.push_back(std::move(object));
      }
      stack.push_back(raw);
    } else if (line == "end") {
      if (stack.empty()) Fail(line_no, "\"end\" without \"object\"");
      stack.pop_back();
    } else {
      if (stack.empty()) Fail(line_no, "property outside an object");
      // Splits at the first equals sign, so one inside a string, as in Caption = 'a=b', stays in
      // the value.
      std::size_t eq = line.find('=');
      if (eq == std::string_view::npos) Fail(line_no, "expected \"Name = value\"");
      std::string_view path = Trim(line.substr(0, eq));
      std::string_view value = Trim(line.substr(eq + 1));
      if (!IsPropertyPath(path)) Fail(line_no, "bad property name " + std::string(path));
      LayoutProperty& p = stack.back()->properties.emplace_back();
      p.path = std::string(path);
      p.line = line_no;
      if (!value.empty() && value.back() == '+') {
        // This pointer into the properties vector stays good because no property is added until
        // the chain ends and clears it.
        continued = &p;
        // Only strings can be continued, so the kind is fixed at once and any other value before
        // the "+" fails in ParseString.
        p.value.kind = LayoutValue::Kind::String;
        p.value.text = ParseString(Trim(value.substr(0, value.size() - 1)), line_no);
      } else {
        p.value = ParseValue(value, line_no);
      }
    }
  }
  // Reached with a pending value only when the last line has no newline; otherwise the final empty
  // line has already failed inside the loop.
  if (continued != nullptr) Fail(line_no, "value continues past the end");
  if (!stack.empty()) Fail(line_no, "missing \"end\" of " + stack.back()->name);
  if (!root) Fail(line_no, "no object");
  return root;
}

namespace {

// Applies one parsed tree to one root. The root is the owner passed to each created component, the
// class searched for event handlers and the source of the translation key prefix, however deep the
// nesting.
class Reader {
 public:
  explicit Reader(Component& root) : root_(root) {}

  void ReadProperties(Component& target, const LayoutObject& object, const std::string& key_base) {
    for (const LayoutProperty& p : object.properties) SetProperty(target, p, key_base);
  }

  // Works depth first: a component is named, parented and given its properties before its own
  // children are created. Properties are thus set with the parent already known.
  void ReadChildren(Component& parent, const LayoutObject& object) {
    for (const auto& child : object.children) {
      const RegisteredClass* cls = FindComponentClass(child->class_name);
      if (cls == nullptr) Fail(child->line, "unknown class " + child->class_name);
      Component* c = cls->create(&root_);
      created_.push_back(c);
      c->SetName(child->name);
      c->SetParentComponent(&parent);
      // The key base holds the root's class and the component's own name, not the chain of
      // parents. Moving a component into another panel therefore keeps its translations.
      ReadProperties(*c, *child, std::string(root_.ClassName()) + "." + child->name);
      ReadChildren(*c, *child);
    }
  }

  const std::vector<Component*>& Created() const { return created_; }

 private:
  // Walks the dotted path one segment at a time, looking each up in the class of the object
  // reached so far. For Font.Height it finds Font on the target, steps into that object, then
  // assigns Height there.
  void SetProperty(Component& target, const LayoutProperty& p, const std::string& key_base) {
    Persistent* object = &target;
    std::string_view path = p.path;
    for (;;) {
      std::size_t dot = path.find('.');
      std::string_view head = path.substr(0, dot);
      const PropertyInfo* info = FindProperty(object->GetClassInfo(), head);
      if (info == nullptr) {
        Fail(p.line,
             "unknown property " + std::string(head) + " of " + std::string(object->ClassName()));
      }
      if (dot == std::string_view::npos) {
        Assign(*object, *info, p, key_base);
        return;
      }
      if (info->kind != PropertyKind::Object || info->get_object == nullptr) {
        Fail(p.line, std::string(head) + " has no properties");
      }
      object = info->get_object(*object);
      if (object == nullptr) Fail(p.line, std::string(head) + " is empty");
      path.remove_prefix(dot + 1);
    }
  }

  void Assign(Persistent& object, const PropertyInfo& info, const LayoutProperty& p,
              const std::string& key_base) {
    using Kind = LayoutValue::Kind;
    const LayoutValue& v = p.value;
    // Always throws, through Fail, so the code after a failed check can rely on the kind and on a
    // non-null setter.
    auto wrong = [&]() { Fail(p.line, "wrong kind of value for " + p.path); };
    switch (info.kind) {
      case PropertyKind::Integer:
        if (v.kind != Kind::Integer || info.set_int == nullptr) wrong();
        info.set_int(object, v.integer);
        break;
      case PropertyKind::Boolean:
        if (v.kind != Kind::Identifier || info.set_int == nullptr) wrong();
        if (base::SameTextAscii(v.text, "True")) {
          info.set_int(object, 1);
        } else if (base::SameTextAscii(v.text, "False")) {
          info.set_int(object, 0);
        } else {
          wrong();
        }
        break;
      case PropertyKind::String:
        if (v.kind != Kind::String || info.set_text == nullptr) wrong();
        info.set_text(object, v.text);
        break;
      case PropertyKind::TranslateString: {
        if (v.kind != Kind::String || info.set_text == nullptr) wrong();
        std::string text = v.text;
        if (Translator* translator = ActiveTranslator()) {
          std::string translated =
              translator->Translate(base::AsciiLowerCase(key_base + "." + p.path), text);
          // An empty translation keeps the text from the layout. For Text of CustomD in TfMain,
          // the key asked for is "tfmain.customd.text".
          if (!translated.empty()) text = std::move(translated);
        }
        info.set_text(object, text);
        break;
      }
      case PropertyKind::Enumeration:
        if (v.kind != Kind::Identifier || info.set_text == nullptr) wrong();
        info.set_text(object, v.text);
        break;
      case PropertyKind::Set: {
        if (v.kind != Kind::Set || info.set_text == nullptr) wrong();
        std::string joined;
        // Joined with bare commas, so "[fsBold, fsItalic]" is passed on as "fsBold,fsItalic" and
        // an empty set as an empty text.
        for (const std::string& item : v.items) {
          if (!joined.empty()) joined += ',';
          joined += item;
        }
        info.set_text(object, joined);
        break;
      }
      case PropertyKind::Event: {
        if (v.kind != Kind::Identifier || info.set_event == nullptr) wrong();
        const MethodInfo* method = FindMethod(root_.GetClassInfo(), v.text);
        if (method == nullptr) {
          Fail(p.line, "handler " + v.text + " not found in " + std::string(root_.ClassName()));
        }
        Component* root = &root_;
        auto invoke = method->invoke;
        // The closure keeps a plain pointer to the root, so it must not be called after the root
        // is gone. The method runs on the root, with the component that raised the event as
        // sender.
        info.set_event(object, [root, invoke](Component* sender) { invoke(*root, sender); });
        break;
      }
      // An object property cannot be given a value itself; only its members can be set, through a
      // dotted path.
      case PropertyKind::Object:
        wrong();
    }
  }

  Component& root_;
  // In creation order, which puts each parent before its children.
  std::vector<Component*> created_;
};

// Binds the fields of ancestor classes first, then those of this class. Each declared field needs
// a component of that name, and bind returning false is reported as a wrong class.
void BindFields(Component& root, const ClassInfo& info) {
  if (info.parent != nullptr) BindFields(root, *info.parent);
  for (const FieldInfo& field : info.fields) {
    Component* c = root.FindComponent(field.name);
    if (c == nullptr) {
      throw base::EFormatError("Layout of " + std::string(root.ClassName()) + " has no component " +
                               std::string(field.name));
    }
    if (!field.bind(root, c)) {
      throw base::EFormatError("Component " + std::string(field.name) + " of " +
                               std::string(root.ClassName()) + " has the wrong class " +
                               std::string(c->ClassName()));
    }
  }
}

}  // namespace

void ReadLayout(Component& root, const LayoutObject& layout) {
  if (!base::SameTextAscii(layout.class_name, root.ClassName())) {
    Fail(layout.line,
         "layout of " + layout.class_name + " read into " + std::string(root.ClassName()));
  }
  // Ends the loading state in a destructor, so it is also cleared when an exception leaves this
  // function.
  struct LoadingScope {
    Component& c;
    explicit LoadingScope(Component& component) : c(component) { c.SetLoading(true); }
    ~LoadingScope() { c.SetLoading(false); }
  } scope(root);
  root.SetName(layout.name);
  Reader reader(root);
  reader.ReadProperties(root, layout, std::string(root.ClassName()));
  reader.ReadChildren(root, layout);
  BindFields(root, root.GetClassInfo());
  // Runs only once all properties are set and fields bound, with the root last. The loading state
  // is still on during these calls.
  for (Component* c : reader.Created()) c->Loaded();
  root.Loaded();
}

}  // namespace forms
