// tests/pf/jobticket/bpif_summary.h - special-pages summaries and expected ticket lines
// Summary builds the "SpecialPagesSummary" value record by record in the stored layout (a
// 4-byte header, then {type, length, fields}, words little-endian). Xml joins expected
// ticket lines, each given with its depth in TABs, with CR LF. XmllintAccepts checks that
// tickets are well-formed XML.
#pragma once

#include "support/xmllint.h"
#include "win/types.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace bpiftest {

struct Media {
  uint16_t size = 0;
  uint8_t colour = 0;
  uint8_t type = 0;
  uint8_t tray = 0;
  uint16_t length = 0;  // custom size, tenths of a millimetre
  uint16_t width = 0;
};

class Summary {
 public:
  Summary() : m_bytes(4, 0) {}

  /// A cover record (type 1 front, 2 back) of 14 bytes: r[2] unused, r[3..4] size,
  /// r[5] colour, r[6] type, r[7] cover-printing code, r[8] tray, r[9] unused,
  /// r[10..11] length, r[12..13] width.
  Summary& Cover(BYTE kind, BYTE coverCode, const Media& m) {
    Put({kind, 14, 0xEE});
    Word(m.size);
    Put({m.colour, m.type, coverCode, m.tray, 0xEE});
    Word(m.length);
    Word(m.width);
    return *this;
  }
  Summary& Front(BYTE coverCode, const Media& m) { return Cover(1, coverCode, m); }
  Summary& Back(BYTE coverCode, const Media& m) { return Cover(2, coverCode, m); }
  /// An insert record of 17 bytes: r[2] position, r[3..4] size, r[5] colour, r[6] type,
  /// r[7] tray, r[8] unused, r[9..10] sheets, r[11..12] page, r[13..14] length,
  /// r[15..16] width.
  Summary& Insert(BYTE position, uint16_t page, uint16_t sheets, const Media& m) {
    Put({3, 17, position});
    Word(m.size);
    Put({m.colour, m.type, m.tray, 0xEE});
    Word(sheets);
    Word(page);
    Word(m.length);
    Word(m.width);
    return *this;
  }
  /// An exception record of 16 bytes: r[2..3] size, r[4] colour, r[5] type, r[6] duplex,
  /// r[7] unused, r[8..9] first page, r[10..11] last page, r[12..13] length,
  /// r[14..15] width.
  Summary& Exception(uint16_t first, uint16_t last, BYTE duplex, const Media& m) {
    Put({4, 16});
    Word(m.size);
    Put({m.colour, m.type, duplex, 0xEE});
    Word(first);
    Word(last);
    Word(m.length);
    Word(m.width);
    return *this;
  }
  Summary& End() {
    Put({0});
    return *this;
  }
  const std::vector<BYTE>& Bytes() const { return m_bytes; }

 private:
  void Put(std::initializer_list<BYTE> bytes) { m_bytes.insert(m_bytes.end(), bytes); }
  void Word(uint16_t w) { Put({static_cast<BYTE>(w), static_cast<BYTE>(w >> 8)}); }

  std::vector<BYTE> m_bytes;
};

using Line = std::pair<int, std::string>;
using Lines = std::vector<Line>;

/// The lines joined with CR LF, each after its TABs; no break at either end.
inline std::string Xml(const Lines& lines) {
  std::string text;
  for (const auto& [tabs, line] : lines) {
    if (!text.empty()) text += "\r\n";
    text += std::string(static_cast<size_t>(tabs), '\t') + line;
  }
  return text;
}

/// \p body inside the document frame: declaration, `bpif`, `job-template-attributes`.
inline std::string Ticket(std::initializer_list<Lines> body) {
  Lines all = {{0, R"(<?xml version="1.0" encoding="UTF-8"?>)"},
               {0, R"(<bpif version="1.0" cpss-version="2.06" xml:lang="en-US">)"},
               {1, "<job-template-attributes>"}};
  for (const Lines& part : body) all.insert(all.end(), part.begin(), part.end());
  all.push_back({1, "</job-template-attributes>"});
  all.push_back({0, "</bpif>"});
  return Xml(all);
}

/// `name` ("1setOf") at depth \p tabs holding one range `value` from \p lower to \p upper.
inline Lines Range(int tabs, const std::string& name, const std::string& lower,
                   const std::string& upper) {
  return {{tabs, "<" + name + R"( syntax="1setOf">)"},
          {tabs + 1, R"(<value syntax="rangeOfInteger">)"},
          {tabs + 2, R"(<lower-bound syntax="integer">)" + lower + "</lower-bound>"},
          {tabs + 2, R"(<upper-bound syntax="integer">)" + upper + "</upper-bound>"},
          {tabs + 1, "</value>"},
          {tabs, "</" + name + ">"}};
}

/// The concatenation of \p parts.
inline Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

/// \p lines with \p by more TABs each.
inline Lines Deeper(Lines lines, int by) {
  for (auto& l : lines) l.first += by;
  return lines;
}

}  // namespace bpiftest

namespace bpiftest {

using qvtest::HaveXmllint;
using qvtest::XmllintAccepts;

}  // namespace bpiftest
