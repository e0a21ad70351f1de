// pf/framework/src/util/textedit.cpp - accelerator marks, line feeds, first-line trim

#include "qvpf/textutil.h"

namespace Qvpf {

// Cleans up user interface texts by plain character edits on a copy: accelerator marks, line
// feeds, and everything after the first line.
std::u16string RemoveAcceleratorMarks(std::u16string_view text) {
  std::u16string s(text);
  size_t i = 0;
  // The four-unit form "(&F)" goes first, so that "File(&F)" becomes "File"; the second loop alone
  // would leave "File(F)".
  while ((i = s.find(u"(&", i)) != std::u16string::npos) {
    if (i + 3 < s.size() && s[i + 3] == u')') {
      s.erase(i, 4);
    } else {
      ++i;
    }
  }
  i = 0;
  while ((i = s.find(u'&', i)) != std::u16string::npos) {
    // "&&" keeps its first mark; the search goes on where the deletion was.
    if (i + 1 < s.size() && s[i + 1] == u'&') {
      s.erase(i + 1, 1);
      // Steps past the mark that was kept, or the next round would delete it.
      ++i;
    } else {
      s.erase(i, 1);
    }
  }
  return s;
}

std::u16string RemoveLineFeeds(std::u16string_view text) {
  std::u16string s;
  s.reserve(text.size());
  for (char16_t c : text)
    if (c != u'\n') s += c;
  return s;
}

// Cuts at "%s" and at the line feed before trimming blanks, so "Print %s" gives "Print". A text of
// blanks alone stays as it is.
std::u16string TrimToFirstLine(std::u16string_view text) {
  std::u16string s(text);
  if (size_t p = s.find(u"%s"); p != std::u16string::npos) s.erase(p);
  if (size_t p = s.find(u'\n'); p != std::u16string::npos) s.erase(p);
  if (size_t p = s.find_last_not_of(u' '); p != std::u16string::npos) s.erase(p + 1);
  return s;
}

std::string ToUpperAscii(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace Qvpf
