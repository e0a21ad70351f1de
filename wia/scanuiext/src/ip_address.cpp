// wia/scanuiext/src/ip_address.cpp - the address check of the Connection page

#include "scanuiext/ip_address.h"

#include <algorithm>

namespace scanuiext {
namespace {

// Checks that typed text is an IPv4 or IPv6 address, without resolving or contacting anything.
// Both checks walk the text from separator to separator, judge one piece at a time and stop at the
// first bad one; IsValidIpAddress tries IPv4 first, then IPv6.
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isHex(char16_t c) {
  return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool hexGroup(std::u16string_view g) {
  if (g.empty() || g.size() > 4) return false;
  for (char16_t c : g)
    if (!isHex(c)) return false;
  return true;
}

}  // namespace

bool IsValidIpv4Address(std::u16string_view text) {
  int parts = 0;
  size_t at = 0;
  for (;;) {
    const size_t end = std::min(text.find(u'.', at), text.size());
    const std::u16string_view part = text.substr(at, end - at);
    // An empty part refuses "1..2.3" and "1.2.3."; at most three digits keep value at 999 or
    // below, so it cannot overflow.
    if (part.empty() || part.size() > 3) return false;
    int value = 0;
    for (char16_t c : part) {
      if (!isDigit(c)) return false;
      value = value * 10 + (c - u'0');
    }
    if (value > 255 || ++parts > 4) return false;
    if (end == text.size()) break;
    at = end + 1;
  }
  return parts == 4;
}

bool IsValidIpv6Address(std::u16string_view text) {
  text = text.substr(0, 255);
  // A zone after the last group is not checked.
  if (const size_t zone = text.find(u'%'); zone != std::u16string_view::npos)
    text = text.substr(0, zone);
  if (text.empty()) return false;
  int groups = 0;
  bool doubleColon = false;
  size_t at = 0;
  // A leading "::" is counted here as one group, so "::1" ends with groups at 2. A third colon
  // gives an empty group below and is refused.
  if (text.substr(0, 2) == u"::") {
    doubleColon = true;
    groups = 1;
    at = 2;
  } else if (text[0] == u':') {
    return false;
  }
  for (;;) {
    const size_t end = std::min(text.find(u':', at), text.size());
    const std::u16string_view group = text.substr(at, end - at);
    if (end == text.size()) {
      // The last group must be there: a text ending in "::" or ":" is refused.
      if (!hexGroup(group)) return false;
      ++groups;
      break;
    }
    if (group.empty()) {
      if (doubleColon) return false;
      doubleColon = true;
    } else if (!hexGroup(group)) {
      return false;
    }
    if (++groups > 8) return false;
    at = end + 1;
  }
  // "::" stands in for at least one group and counts as one, so "1::2" has three.
  return doubleColon ? groups <= 8 : groups == 8;
}

bool IsValidIpAddress(std::u16string_view text) {
  if (text.empty()) return false;
  return IsValidIpv4Address(text) || IsValidIpv6Address(text);
}

}  // namespace scanuiext
