// wia/scanuiext/src/friendly_name.cpp - the friendly name after an address change, and
// CBasicStringBase / CBasicDynamicArray

#include "scanuiext/friendly_name.h"

#include "win/memory.h"
#include "win/system.h"
#include "win/text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace scanuiext {

// Builds a device's display name from its address and numbers it when other scanners already carry
// that name. BuildFriendlyName writes the plain name first, then CollectNameCollision filters the
// listed scanners into a CBasicDynamicArray, and IsSuffixNumberFree tests numbers against that
// array until one is free. The texts live in CBasicStringBase, whose writes pass through Assign
// and Reserve, so the buffer is sized and terminated in one place.
CBasicStringBase& CBasicStringBase::operator=(const CBasicStringBase& other) {
  if (this != &other) Assign(other.View());
  return *this;
}

CBasicStringBase::~CBasicStringBase() { delete[] m_heap; }

bool CBasicStringBase::Reserve(size_t chars) {
  if (m_failed) return false;
  // One unit is kept for the terminator: 127 characters still fit inline, while 128 need 129 units
  // and get a heap buffer of 144.
  if (chars + 1 <= m_capacity) return true;
  const size_t capacity = chars + 16;
  auto* heap = new (std::nothrow) char16_t[capacity];
  if (heap == nullptr) {
    m_failed = true;
    return false;
  }
  // Text() still points at the old buffer here, so the copy must come before the delete.
  std::memcpy(heap, Text(), (m_length + 1) * sizeof(char16_t));
  delete[] m_heap;
  m_heap = heap;
  m_capacity = capacity;
  return true;
}

bool CBasicStringBase::Assign(std::u16string_view text) {
  if (!Reserve(text.size())) return false;
  char16_t* buffer = m_heap != nullptr ? m_heap : m_inline;
  // memmove allows text to be a view of this string's own text; such a view is no longer than the
  // present text, so Reserve has not replaced the buffer under it.
  std::memmove(buffer, text.data(), text.size() * sizeof(char16_t));
  buffer[text.size()] = 0;
  m_length = text.size();
  return true;
}

bool CBasicStringBase::Format(size_t limit, const char16_t* format, ...) {
  if (m_failed) return false;
  // %s and %d only, as the names need.
  std::u16string out;
  va_list args;
  va_start(args, format);
  for (const char16_t* p = format; *p != 0; ++p) {
    if (*p != u'%' || p[1] == 0) {
      out += *p;
      continue;
    }
    ++p;
    if (*p == u's') {
      const auto* s = va_arg(args, const char16_t*);
      if (s != nullptr) out += s;
    } else if (*p == u'd') {
      const int v = va_arg(args, int);
      char digits[16];
      std::snprintf(digits, sizeof digits, "%d", v);
      for (const char* d = digits; *d != 0; ++d) out += static_cast<char16_t>(*d);
    } else {
      // An unknown letter is copied without taking an argument, so "%%" gives one percent sign.
      out += *p;
    }
  }
  va_end(args);
  if (out.size() > limit) out.resize(limit);
  return Assign(out);
}

int CBasicStringBase::CompareNoCase(std::u16string_view other) const {
  const int r =
      CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, Text(), static_cast<int>(Length()),
                     other.data(), static_cast<int>(other.size()));
  // A failed comparison returns 0 and so comes out as 1, meaning different.
  return r == CSTR_EQUAL ? 0 : r == CSTR_LESS_THAN ? -1 : 1;
}

ptrdiff_t CBasicStringBase::Find(std::u16string_view part) const {
  if (m_failed || part.empty()) return -1;
  const char16_t* start = Text();
  const char16_t* end = start + Length();
  for (const char16_t* at = start; at < end; at = CharNextW(at)) {
    // With fewer units left than part has there can be no match, and stopping keeps memcmp inside
    // the text.
    if (static_cast<size_t>(end - at) < part.size()) break;
    if (std::memcmp(at, part.data(), part.size() * sizeof(char16_t)) == 0) return at - start;
  }
  return -1;
}

CBasicDynamicArray::~CBasicDynamicArray() {
  for (size_t i = 0; i < m_size; ++i) delete m_items[i];
  delete[] m_items;
}

bool CBasicDynamicArray::Add(const CBasicStringBase& s) {
  if (m_size == m_capacity) {
    auto** grown = new (std::nothrow) CBasicStringBase*[m_capacity + 10];
    if (grown == nullptr) return false;
    for (size_t i = 0; i < m_size; ++i) grown[i] = m_items[i];
    delete[] m_items;
    m_items = grown;
    m_capacity += 10;
  }
  auto* copy = new (std::nothrow) CBasicStringBase(s);
  if (copy == nullptr || copy->Failed()) {
    delete copy;
    return false;
  }
  m_items[m_size++] = copy;
  return true;
}

void CollectNameCollision(CBasicDynamicArray& kept, std::u16string_view candidate,
                          std::u16string_view current, const CBasicStringBase& base) {
  CBasicStringBase name(candidate);
  // The device's own present name is no collision; otherwise its own number would count as taken.
  if (name.CompareNoCase(current) == 0) return;
  if (name.Find(base.View()) < 0) return;
  kept.Add(name);
}

bool IsSuffixNumberFree(const CBasicDynamicArray& kept, int n) {
  for (size_t i = 0; i < kept.Size(); ++i) {
    const std::u16string_view name = kept[i].View();
    const size_t hash = name.find(u'#');
    if (hash == std::u16string_view::npos) continue;
    const std::u16string after(name.substr(hash + 1, 299));
    // _wtoi stops at the first non-digit, so "#3b" takes 3; text without a number reads as 0,
    // which the search from 2 does not ask for.
    if (_wtoi(after.c_str()) == n) return false;
  }
  return true;
}

void BuildFriendlyName(IStillImage* sti, char16_t* out, std::u16string_view address,
                       std::u16string_view current) {
  const std::u16string addressText(address);
  CBasicStringBase base;
  base.Format(kFriendlyNameChars - 1, u"%s (%s)", kProductName, addressText.c_str());
  auto write = [out](std::u16string_view text) {
    const size_t n = std::min(text.size(), kFriendlyNameChars - 1);
    std::memcpy(out, text.data(), n * sizeof(char16_t));
    out[n] = 0;
  };
  // Written first so that the early returns, and a search that finds no free number, leave the
  // plain name in out.
  write(base.View());
  DWORD count = 0;
  LPVOID list = nullptr;
  if (sti == nullptr || FAILED(sti->GetDeviceList(StiDeviceTypeDefault, 0, &count, &list)) ||
      list == nullptr)
    return;
  CBasicDynamicArray kept;
  const auto* records = static_cast<const STI_DEVICE_INFORMATIONW*>(list);
  for (DWORD i = 0; i < count; ++i) {
    const auto& r = records[i];
    if (GET_STIDEVICE_TYPE(r.DeviceType) != StiDeviceTypeScanner) continue;
    if (r.pszLocalName == nullptr || r.pszLocalName[0] == 0) continue;
    CollectNameCollision(kept, r.pszLocalName, current, base);
  }
  // kept holds its own copies, so the list can be freed before the search.
  LocalFree(list);
  if (kept.Size() == 0) return;
  // With kept names ending in ")" and "#2", 2 is taken and the result ends in " #3".
  for (int n = 2; n <= 9998; ++n) {
    if (!IsSuffixNumberFree(kept, n)) continue;
    CBasicStringBase name;
    name.Format(kFriendlyNameChars - 1, u"%s #%d", base.Text(), n);
    write(name.View());
    return;
  }
}

}  // namespace scanuiext
