// tests/pf/support/jobinfo_lines.h - the comment lines of a job-information record as
// texts, and the one-page A4 black-and-white job the trailer's tests start from
#pragma once

#include "qvjobticket/jobinfo_comments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pftest {

inline constexpr char kJobInfoPrefix[] = "@PJL COMMENT QVJOBINFO ";

/// The texts of the comment lines written from \p r in \p piece-byte calls: each line's
/// prefix and LF are checked and removed.
inline std::vector<std::string> JobInfoLines(Qvpf::JobInfoComments* r, size_t piece = 513) {
  std::vector<char> buffer(piece);
  std::string all;
  int more = 1;
  while (more == 1) {
    const int n = Qvpf::JobInfoWriteComments(r, buffer.data(), buffer.size(), &more);
    EXPECT_GE(n, 0);
    if (n < 0) break;
    all.append(buffer.data(), static_cast<size_t>(n));
  }
  std::vector<std::string> lines;
  for (size_t at = 0; at < all.size();) {
    const size_t lf = all.find('\n', at);
    EXPECT_NE(lf, std::string::npos);
    if (lf == std::string::npos) break;
    const std::string line = all.substr(at, lf - at);
    EXPECT_EQ(line.rfind(kJobInfoPrefix, 0), 0u) << line;
    lines.push_back(line.substr(sizeof kJobInfoPrefix - 1));
    at = lf + 1;
  }
  return lines;
}

inline bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines)
    if (l == text) return true;
  return false;
}

/// A line of key \p key ("KEY=...") is among \p lines.
inline bool HasKeyLine(const std::vector<std::string>& lines, const std::string& key) {
  for (const auto& l : lines)
    if (l.rfind(key + "=", 0) == 0) return true;
  return false;
}

/// One copy, simplex, black and white, 1-up, one sheet, one valid logical page, version
/// 2.1.0.
inline Qvpf::JobInfoJobInput JobInfoExampleJob() {
  Qvpf::JobInfoJobInput in{};
  in.protocolVersion = 0x020100;
  in.colorMode = 1;
  in.copies = 1;
  in.pagesPerSheet = 1;
  in.sheets = 1;
  in.logicalPages = 1;
  in.logicalValid = 1;
  return in;
}

/// An A4 page with black only, from paper source 1 (tray 1), simplex.
inline Qvpf::JobInfoPageInput JobInfoExamplePage() {
  Qvpf::JobInfoPageInput p{};
  p.paperWidth = 2100;
  p.paperLength = 2970;
  p.colorMode = 1;
  p.contentKind = 1;
  p.paperSource = 1;
  return p;
}

}  // namespace pftest
