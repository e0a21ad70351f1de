// pf/ui/include/qvui/docevent/multisz.h - narrow multi-strings of the credential prompt
// CMultiSzA keeps NUL-terminated strings back to back in 3072 bytes, the list closed by
// an empty string. CMultiSzPairA reads the same bytes as pairs: "name=value" strings when
// it has a separator, else names and values as strings taking turns.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qvps {

/// The size of a list's buffer, its closing empty string included.
inline constexpr size_t kMultiSzCapacity = 3072;

class CMultiSzA {
 public:
  CMultiSzA();
  CMultiSzA(const CMultiSzA&) = delete;
  CMultiSzA& operator=(const CMultiSzA&) = delete;
  virtual ~CMultiSzA();

  /// Moves the cursor to the following string. \returns it, null at the end.
  virtual const char* Next();
  /// Appends non-empty \p text when it, its terminator and the closing empty string fit.
  virtual bool Add(const char* text);
  /// The entry equal to \p text, or null.
  virtual const char* Contains(const char* text) const;
  /// Appends every string of \p list (up to its empty one) when all of them fit.
  virtual bool AddList(const char* list);
  /// The \p index-th string, null outside 0 .. count - 1.
  virtual const char* GetAt(uint32_t index) const;

  /// The list's bytes, closed by an empty string.
  const char* Data() const { return m_buffer; }
  /// The bytes of the strings with their terminators, the closing empty one left out.
  size_t UsedSize() const { return m_end; }
  uint32_t Count() const { return m_count; }
  /// The string under the cursor (the first until Next moved it).
  const char* Current() const { return m_buffer + m_cursor; }
  /// Empties the list and zeroes its bytes.
  void Clear();

 protected:
  /// The length of the strings of \p list with their terminators; \p strings their number.
  /// Stops once past the capacity (the list cannot fit then).
  static size_t ListSize(const char* list, uint32_t& strings);
  /// The string at byte \p offset, null at the closing empty string.
  const char* StringAt(size_t offset) const;
  /// The offset of the string after the one at \p offset.
  size_t After(size_t offset) const;

  char m_buffer[kMultiSzCapacity];
  uint32_t m_count = 0;
  size_t m_cursor = 0;
  size_t m_end = 0;
};

class CMultiSzPairA : public CMultiSzA {
 public:
  /// \p separator 0: names and values as separate strings.
  explicit CMultiSzPairA(char separator = '\0') : m_separator(separator) {}

  /// Steps over one whole pair. \returns the next pair's first string, null at the end.
  const char* Next() override;
  /// The pair string (with a separator) or the name (without) equal to \p text, or null.
  const char* Contains(const char* text) const override;
  /// The first string of pair \p index, null outside the pairs.
  const char* GetAt(uint32_t index) const override;
  /// With a separator the first string that begins with \p name and the separator;
  /// without one the first string equal to \p name. Null when none.
  virtual const char* Find(const char* name) const;

  /// Empties the list, then copies \p list in whole when its size plus one fits; else the
  /// list stays empty. \returns whether it was copied.
  bool Assign(const char* list);
  /// The value of \p name: after the separator, or (without one) the string after a name
  /// standing at an even position. Null when there is none.
  const char* GetValue(const char* name) const;
  char Separator() const { return m_separator; }

 private:
  char m_separator;
};

}  // namespace Qvps
