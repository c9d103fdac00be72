#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

// Between the bytes of a serial port and the texts of its terminal window.

namespace korvane::halvard {

enum class ByteNotation { kHexadecimal, kUnsigned, kSigned };

/// Each byte in at least two places, followed by a blank.
QString FormatBytes(std::span<const std::uint8_t> bytes, ByteNotation notation);

/// What to send for a typed text, and what to tell the user first.
struct TypedBytes {
  std::vector<std::uint8_t> bytes;  ///< None for malformed text; cut off after a thousand.
  QString complaint;
};

/// The characters in UTF-8.
TypedBytes BytesOfText(const QString& text);
/// Pairs of hexadecimal digits with single blanks between them.
TypedBytes BytesOfHexText(const QString& text);

}  // namespace korvane::halvard
