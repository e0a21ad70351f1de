// pf/ui/src/docevent/multisz.cpp - CMultiSzA and CMultiSzPairA
// The lists carry the credential prompt's answer, a password among it: their bytes are
// wiped when they are emptied or destroyed.

#include "qvui/docevent/multisz.h"

#include "win/memory.h"

#include <cstring>

namespace Qvps {

// Keeps a list of strings in one fixed buffer: each string ends in a null, a further null closes
// the list, and m_end is the offset of that closing null. StringAt and After are the steps the
// walks share; StringAt gives null at the end, which stops the loops. The pair class reads the
// same bytes as names with values, either one string split by m_separator or, when m_separator is
// null, two strings in a row.
CMultiSzA::CMultiSzA() { std::memset(m_buffer, 0, sizeof m_buffer); }

// SecureZeroMemory, since a compiler may drop a plain memset of memory that is not read again.
CMultiSzA::~CMultiSzA() { SecureZeroMemory(m_buffer, sizeof m_buffer); }

void CMultiSzA::Clear() {
  SecureZeroMemory(m_buffer, sizeof m_buffer);
  m_count = 0;
  m_cursor = 0;
  m_end = 0;
}

// The size takes in the null of each string but not the closing one: "a", "bc" gives 2 + 3 = 5
// with strings at 2.
size_t CMultiSzA::ListSize(const char* list, uint32_t& strings) {
  strings = 0;
  size_t size = 0;
  while (list[size] != '\0' && size < kMultiSzCapacity) {
    size += std::strlen(list + size) + 1;
    ++strings;
  }
  return size;
}

const char* CMultiSzA::StringAt(size_t offset) const {
  if (offset >= m_end || m_buffer[offset] == '\0') return nullptr;
  return m_buffer + offset;
}

// An offset at or past the end yields m_end, so After(After(at)) can be chained without leaving
// the list.
size_t CMultiSzA::After(size_t offset) const {
  if (offset >= m_end) return m_end;
  return offset + std::strlen(m_buffer + offset) + 1;
}

// Steps past the string at the cursor first, so with the cursor at 0 the answer is the second
// string. At the end the cursor stays put.
const char* CMultiSzA::Next() {
  const size_t next = After(m_cursor);
  const char* s = StringAt(next);
  if (s != nullptr) m_cursor = next;
  return s;
}

bool CMultiSzA::Add(const char* text) {
  if (text == nullptr || text[0] == '\0') return false;
  const size_t n = std::strlen(text) + 1;
  // n already counts the string's own null; the extra 1 keeps room for the closing null.
  if (m_end + n + 1 > kMultiSzCapacity) return false;
  std::memcpy(m_buffer + m_end, text, n);
  m_end += n;
  m_buffer[m_end] = '\0';
  ++m_count;
  return true;
}

const char* CMultiSzA::Contains(const char* text) const {
  if (text == nullptr) return nullptr;
  for (size_t at = 0; StringAt(at) != nullptr; at = After(at))
    if (std::strcmp(m_buffer + at, text) == 0) return m_buffer + at;
  return nullptr;
}

bool CMultiSzA::AddList(const char* list) {
  if (list == nullptr) return false;
  uint32_t strings = 0;
  const size_t size = ListSize(list, strings);
  if (strings == 0 || m_end + size + 1 > kMultiSzCapacity) return false;
  std::memcpy(m_buffer + m_end, list, size);
  m_end += size;
  m_buffer[m_end] = '\0';
  m_count += strings;
  return true;
}

const char* CMultiSzA::GetAt(uint32_t index) const {
  if (index >= m_count) return nullptr;
  size_t at = 0;
  for (uint32_t i = 0; i < index && StringAt(at) != nullptr; ++i) at = After(at);
  return StringAt(at);
}

const char* CMultiSzPairA::Next() {
  size_t next = After(m_cursor);
  if (m_separator == '\0') next = After(next);
  const char* s = StringAt(next);
  if (s != nullptr) m_cursor = next;
  return s;
}

const char* CMultiSzPairA::Contains(const char* text) const {
  if (m_separator != '\0') return CMultiSzA::Contains(text);
  if (text == nullptr) return nullptr;
  for (size_t at = 0; StringAt(at) != nullptr; at = After(After(at)))
    if (std::strcmp(m_buffer + at, text) == 0) return m_buffer + at;
  return nullptr;
}

const char* CMultiSzPairA::GetAt(uint32_t index) const {
  // Names and values are counted apart, so half the count is the number of pairs.
  if (index >= m_count / 2) return nullptr;
  size_t at = 0;
  for (uint32_t i = 0; i < index && StringAt(at) != nullptr; ++i)
    at = m_separator != '\0' ? After(at) : After(After(at));
  return StringAt(at);
}

const char* CMultiSzPairA::Find(const char* name) const {
  if (name == nullptr) return nullptr;
  const size_t n = std::strlen(name);
  for (size_t at = 0; StringAt(at) != nullptr; at = After(at)) {
    const char* s = m_buffer + at;
    if (m_separator == '\0') {
      if (std::strcmp(s, name) == 0) return s;
    } else if (std::strncmp(s, name, n) == 0 && s[n] == m_separator) {
      return s;
    }
  }
  return nullptr;
}

bool CMultiSzPairA::Assign(const char* list) {
  Clear();
  if (list == nullptr) return false;
  uint32_t strings = 0;
  const size_t size = ListSize(list, strings);
  if (size + 1 > kMultiSzCapacity) return false;
  // No closing null is written here: Clear has just zeroed the whole buffer.
  std::memcpy(m_buffer, list, size);
  m_end = size;
  // With a separator one string holds a whole pair, so "A=1", "B=2" counts as 4.
  m_count = m_separator != '\0' ? strings * 2 : strings;
  return true;
}

const char* CMultiSzPairA::GetValue(const char* name) const {
  if (name == nullptr) return nullptr;
  if (m_separator != '\0') {
    const char* s = Find(name);
    return s == nullptr ? nullptr : s + std::strlen(name) + 1;
  }
  size_t index = 0;
  // Only even positions are names, so a value that equals the name is not taken for it.
  for (size_t at = 0; StringAt(at) != nullptr; at = After(at), ++index)
    if (index % 2 == 0 && std::strcmp(m_buffer + at, name) == 0) return StringAt(After(at));
  return nullptr;
}

}  // namespace Qvps
