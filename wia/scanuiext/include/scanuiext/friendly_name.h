// wia/scanuiext/include/scanuiext/friendly_name.h - the device's friendly name after an
// address change, and the small string classes it is built with
// The name is "<product> (<address>)"; when other scanners already carry it, " #n" is
// added with the first n from 2 that none of them has.
#pragma once

#include "win/sti.h"

#include <cstddef>
#include <string_view>

namespace scanuiext {

inline constexpr char16_t kProductName[] = u"TV M318t for RV TQ7140";
inline constexpr size_t kFriendlyNameChars = 300;

/// A UTF-16 string: 128 characters inline, a heap buffer when longer (needed length + 16).
/// Once an allocation fails every later operation does nothing.
class CBasicStringBase {
 public:
  CBasicStringBase() = default;
  explicit CBasicStringBase(std::u16string_view text) { Assign(text); }
  CBasicStringBase(const CBasicStringBase& other) { Assign(other.View()); }
  CBasicStringBase& operator=(const CBasicStringBase& other);
  ~CBasicStringBase();

  bool Assign(std::u16string_view text);
  /// printf-style, %s a wide text and %d an int; at most \p limit characters.
  bool Format(size_t limit, const char16_t* format, ...);
  size_t Length() const { return m_failed ? 0 : m_length; }
  const char16_t* Text() const { return m_heap != nullptr ? m_heap : m_inline; }
  std::u16string_view View() const { return {Text(), Length()}; }
  bool Failed() const { return m_failed; }
  /// 0 when equal ignoring case in the user's locale (CompareStringW, NORM_IGNORECASE).
  int CompareNoCase(std::u16string_view other) const;
  /// The position of \p part (exact case), walking with CharNextW; -1 when absent.
  ptrdiff_t Find(std::u16string_view part) const;

 private:
  bool Reserve(size_t chars);
  char16_t m_inline[128] = {};
  char16_t* m_heap = nullptr;
  size_t m_capacity = 128;
  size_t m_length = 0;
  bool m_failed = false;
};

/// Strings kept in order, growing by 10 slots.
class CBasicDynamicArray {
 public:
  CBasicDynamicArray() = default;
  CBasicDynamicArray(const CBasicDynamicArray&) = delete;
  CBasicDynamicArray& operator=(const CBasicDynamicArray&) = delete;
  ~CBasicDynamicArray();
  bool Add(const CBasicStringBase& s);
  size_t Size() const { return m_size; }
  const CBasicStringBase& operator[](size_t i) const { return *m_items[i]; }

 private:
  CBasicStringBase** m_items = nullptr;
  size_t m_size = 0, m_capacity = 0;
};

/// Keeps \p candidate in \p kept when it differs from \p current ignoring case and contains
/// \p base.
void CollectNameCollision(CBasicDynamicArray& kept, std::u16string_view candidate,
                          std::u16string_view current, const CBasicStringBase& base);
/// False when a kept name has '#' followed by the number \p n (read as _wtoi).
bool IsSuffixNumberFree(const CBasicDynamicArray& kept, int n);

/// The friendly name for \p address into \p out (kFriendlyNameChars characters), against
/// the scanners \p sti lists; \p current is the device's own name now.
void BuildFriendlyName(IStillImage* sti, char16_t* out, std::u16string_view address,
                       std::u16string_view current);

}  // namespace scanuiext
