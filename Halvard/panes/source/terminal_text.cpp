#include "Halvard/panes/source/terminal_text.h"

#include <fmt/format.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <iterator>

namespace korvane::halvard {
namespace {

constexpr std::size_t kMostBytes = 1000;

struct Texts {
  Q_DECLARE_TR_FUNCTIONS(CSbqComCtrlDlg)
};

TypedBytes CutOff(std::vector<std::uint8_t> bytes) {
  bytes.resize(kMostBytes);
  return {std::move(bytes), Texts::tr("Send datas more than 1000, this is  sent only in front of 1000!")};
}

}  // namespace

QString FormatBytes(std::span<const std::uint8_t> bytes, ByteNotation notation) {
  std::string text;
  for (const std::uint8_t byte : bytes) {
    if (notation == ByteNotation::kHexadecimal) {
      fmt::format_to(std::back_inserter(text), "{:2x} ", byte);
    } else {
      const int value = notation == ByteNotation::kSigned ? static_cast<std::int8_t>(byte) : int{byte};
      fmt::format_to(std::back_inserter(text), "{:2} ", value);
    }
  }
  return QString::fromStdString(text);
}

TypedBytes BytesOfText(const QString& text) {
  const QByteArray encoded = text.toUtf8();
  std::vector<std::uint8_t> bytes(encoded.begin(), encoded.end());
  return bytes.size() > kMostBytes ? CutOff(std::move(bytes)) : TypedBytes{std::move(bytes)};
}

TypedBytes BytesOfHexText(const QString& text) {
  static const QRegularExpression two_digits("[0-9A-F]{2}");
  QStringList tokens = text.toUpper().split(' ');
  if (tokens.back().isEmpty()) tokens.removeLast();

  std::vector<std::uint8_t> bytes;
  for (const QString& token : tokens) {
    if (bytes.size() == kMostBytes) return CutOff(std::move(bytes));
    if (token.size() > 2) return {{}, Texts::tr("Hexadecimal data should be sent two (%1) !").arg(token)};
    if (!token.contains(two_digits)) return {{}, Texts::tr("Found not to hexadecimal data (%1)").arg(token)};
    bytes.push_back(static_cast<std::uint8_t>(token.toUInt(nullptr, 16)));
  }
  return {std::move(bytes)};
}

}  // namespace korvane::halvard
