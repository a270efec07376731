#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace scatrix {

// Length of the well-formed UTF-8 sequence at text[at], 0 when the bytes there are not one
// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short).
inline std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char c = byte(at);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(at + k) < 0x80 || byte(at + k) > 0xBF) return 0;
  }
  return length;
}

// The text as it may be shown in a message, on a terminal or a page: printable well-formed UTF-8
// as it is, a backslash doubled, and as \xNN every byte of anything else: control characters
// (C0, DEL, C1), the characters that reorder or break a line (bidirectional controls, U+2028,
// U+2029) and bytes that are not part of well-formed UTF-8.
inline std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  const auto escape = [&](std::string_view bytes) {
    for (const char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    }
  };
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, at);
    if (length == 0) {
      escape(text.substr(at, 1));
      ++at;
      continue;
    }
    const std::string_view sequence = text.substr(at, length);
    at += length;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    bool shown = true;
    if (length == 1) {
      shown = byte(0) >= 0x20 && byte(0) != 0x7F;
    } else if (length == 2) {
      shown = !(byte(0) == 0xC2 && byte(1) < 0xA0);
    } else if (length == 3 && byte(0) == 0xE2) {
      const unsigned point = ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);  // below U+2000
      shown = point != 0x0E && point != 0x0F && !(point >= 0x28 && point <= 0x2E) &&
              !(point >= 0x66 && point <= 0x69);
    }
    if (!shown) {
      escape(sequence);
    } else if (sequence == "\\") {
      out += "\\\\";
    } else {
      out.append(sequence);
    }
  }
  return out;
}

// The first `limit` bytes of the text at most, a character never cut, shown by the printable rule
// and followed by "..." when the text goes on.
inline std::string PrintableStart(std::string_view text, std::size_t limit) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t length = std::max<std::size_t>(Utf8SequenceLength(text, end), 1);
    if (end + length > limit) break;
    end += length;
  }
  return Printable(text.substr(0, end)) + (end < text.size() ? "..." : "");
}

// A message of several lines: each line made printable, the line breaks kept.
inline std::string PrintableLines(std::string_view text) {
  std::string out;
  for (std::size_t from = 0;;) {
    const std::size_t end = text.find('\n', from);
    out += Printable(text.substr(from, end == std::string_view::npos ? end : end - from));
    if (end == std::string_view::npos) return out;
    out += '\n';
    from = end + 1;
  }
}

}  // namespace scatrix
