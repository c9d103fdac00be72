#include "shell/ini_format.h"

#include <fmt/format.h>

#include <QString>
#include <optional>

#include "panes/qt_text.h"

namespace korvane {
namespace {

bool IsHexDigit(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Writing.

void AppendKey(std::string& out, const QString& key) {
  for (const QChar qc : key) {
    const char16_t c = qc.unicode();
    if (c == '/') {
      out += '\\';
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.') {
      out += static_cast<char>(c);
    } else if (c <= 0xFF) {
      out += fmt::format("%{:02X}", static_cast<unsigned>(c));
    } else {
      out += fmt::format("%U{:04X}", static_cast<unsigned>(c));
    }
  }
}

/// Marks a text that would read as another kind of value.
QString Marked(const std::string& utf8) {
  QString text = ToQString(utf8);
  if (text.contains(QChar::Null)) return "@String(" + text + ')';
  if (text.startsWith('@')) text.prepend('@');
  return text;
}

/// Escaped, and quoted where its commas, semicolons, equal signs or outer spaces would be lost.
void AppendText(std::string& out, const std::string& utf8) {
  std::string escaped;
  bool needs_quotes = false;
  bool escape_next_digit = false;  // a hexadecimal escape goes on while digits follow
  QString pending;                 // beyond ASCII, encoded together so that surrogate pairs stay whole
  const auto flush_pending = [&] {
    escaped += pending.toStdString();
    pending.clear();
  };
  for (const QChar qc : Marked(utf8)) {
    const char16_t c = qc.unicode();
    if (c == ';' || c == ',' || c == '=') needs_quotes = true;
    if (escape_next_digit && IsHexDigit(c)) {
      flush_pending();
      escaped += fmt::format("\\x{:x}", static_cast<unsigned>(c));
      continue;
    }
    escape_next_digit = false;
    if (c >= 0x7F) {
      pending += qc;
      continue;
    }
    flush_pending();
    switch (c) {
      case '\0':
        escaped += "\\0";
        escape_next_digit = true;
        break;
      case '\a': escaped += "\\a"; break;
      case '\b': escaped += "\\b"; break;
      case '\f': escaped += "\\f"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      case '\t': escaped += "\\t"; break;
      case '\v': escaped += "\\v"; break;
      case '"':
      case '\\':
        escaped += '\\';
        escaped += static_cast<char>(c);
        break;
      default:
        if (c <= 0x1F) {
          escaped += fmt::format("\\x{:x}", static_cast<unsigned>(c));
          escape_next_digit = true;
        } else {
          escaped += static_cast<char>(c);
        }
    }
  }
  flush_pending();
  if (needs_quotes || (!escaped.empty() && (escaped.front() == ' ' || escaped.back() == ' '))) {
    escaped = '"' + escaped + '"';
  }
  out += escaped;
}

// Reading.

std::optional<unsigned> HexValue(std::string_view digits) {
  unsigned value = 0;
  for (const char c : digits) {
    if (!IsHexDigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  return value;
}

std::string UnescapeKey(std::string_view key) {
  QString out;
  std::size_t plain = 0;  // where the bytes that are taken as they are begin
  for (std::size_t i = 0; i < key.size();) {
    std::optional<unsigned> code;
    std::size_t length = 0;
    if (key[i] == '\\') {
      code = '/';
      length = 1;
    } else if (key[i] == '%' && key.size() >= i + 6 && key[i + 1] == 'U') {
      code = HexValue(key.substr(i + 2, 4));
      length = 6;
    } else if (key[i] == '%' && key.size() >= i + 3) {
      code = HexValue(key.substr(i + 1, 2));
      length = 3;
    }
    if (!code) {
      ++i;
      continue;
    }
    out += ToQString(key.substr(plain, i - plain));
    out += QChar(static_cast<char16_t>(*code));
    i += length;
    plain = i;
  }
  out += ToQString(key.substr(plain));
  return out.toStdString();
}

/// The counterpart of `Marked`. Values of other kinds, which these files do not hold, are dropped.
std::optional<QString> Unmarked(const QString& text) {
  if (!text.startsWith('@')) return text;
  if (text.startsWith("@@")) return text.mid(1);
  if (text.startsWith("@String(") && text.endsWith(')')) return text.mid(8, text.size() - 9);
  if (text.startsWith("@ByteArray(") && text.endsWith(')')) return text.mid(11, text.size() - 12);
  return std::nullopt;
}

/// A value's texts: items apart by commas outside quotes, their outer blanks gone unless quoted, escapes resolved. A
/// semicolon outside quotes begins a comment.
std::optional<std::vector<std::string>> UnescapeValue(std::string_view text) {
  std::vector<QString> items(1);
  bool in_quotes = false;
  qsizetype kept = 0;  // what the last closing quote protects from trimming
  std::size_t i = 0;
  const auto skip_blanks = [&] {
    while (i < text.size() && IsBlank(text[i])) ++i;
  };
  const auto end_item = [&] {
    QString& item = items.back();
    while (item.size() > kept && (item.back() == ' ' || item.back() == '\t' || item.back() == '\r')) item.chop(1);
  };
  skip_blanks();
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\\') {
      if (++i == text.size()) break;
      const char e = text[i++];
      static constexpr std::string_view kFrom = "abfnrtv\"'\\?", kTo = "\a\b\f\n\r\t\v\"'\\?";
      if (const auto at = kFrom.find(e); at != std::string_view::npos) {
        items.back() += QChar(kTo[at]);
      } else if (e == 'x') {
        std::size_t end = i;
        while (end < text.size() && IsHexDigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end > i)
          items.back() += QChar(static_cast<char16_t>(*HexValue(text.substr(i, std::min<std::size_t>(end - i, 4)))));
        i = end;
      } else if (e >= '0' && e <= '7') {
        unsigned value = static_cast<unsigned>(e - '0');
        while (i < text.size() && text[i] >= '0' && text[i] <= '7')
          value = value * 8 + static_cast<unsigned>(text[i++] - '0');
        items.back() += QChar(static_cast<char16_t>(value));
      } else if (e == '\n' || e == '\r') {
        if (i < text.size() && (text[i] == '\n' || text[i] == '\r') && text[i] != e) ++i;  // a line goes on
      } else {
        items.back() += ToQString(std::string_view(&e, 1));
      }
    } else if (c == '"') {
      in_quotes = !in_quotes;
      ++i;
      if (!in_quotes) kept = items.back().size();
    } else if (!in_quotes && c == ';') {
      break;
    } else if (!in_quotes && c == ',') {
      end_item();
      items.emplace_back();
      kept = 0;
      ++i;
      skip_blanks();
    } else {
      std::size_t end = i;
      while (end < text.size() && text[end] != '\\' && text[end] != '"' &&
             (in_quotes || (text[end] != ',' && text[end] != ';'))) {
        ++end;
      }
      items.back() += ToQString(text.substr(i, end - i));
      i = end;
    }
  }
  end_item();
  std::vector<std::string> texts;
  for (const QString& item : items) {
    const std::optional<QString> unmarked = Unmarked(item);
    if (!unmarked) return std::nullopt;
    texts.push_back(unmarked->toStdString());
  }
  return texts;
}

}  // namespace

std::string FormatIniSection(std::string_view section, const IniValues& values) {
  std::string out = '[' + std::string(section) + "]\n";
  for (const auto& [name, texts] : values) {
    if (texts.empty()) continue;
    AppendKey(out, ToQString(name));
    out += '=';
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (i > 0) out += ", ";
      AppendText(out, texts[i]);
    }
    out += '\n';
  }
  return out;
}

IniValues ParseIniSection(std::string_view bytes, std::string_view section) {
  IniValues values;
  bool in_section = false;
  for (std::size_t pos = 0; pos < bytes.size();) {
    // A line ends at a line break that no backslash escapes.
    const std::size_t begin = pos;
    while (pos < bytes.size() && bytes[pos] != '\n') {
      pos += bytes[pos] != '\\' ? 1 : bytes.substr(pos + 1, 2) == "\r\n" ? 3 : 2;
    }
    const std::string_view line = bytes.substr(begin, std::min(pos, bytes.size()) - begin);
    ++pos;

    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';') continue;
    if (trimmed.front() == '[') {
      const std::size_t end = trimmed.find(']');
      in_section = end != std::string_view::npos && UnescapeKey(trimmed.substr(1, end - 1)) == section;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!in_section || equals == std::string_view::npos) continue;
    const std::string name = UnescapeKey(Trim(line.substr(0, equals)));
    if (name.empty()) continue;
    if (auto texts = UnescapeValue(line.substr(equals + 1))) values[name] = *std::move(texts);
  }
  return values;
}

}  // namespace korvane
