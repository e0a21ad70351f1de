// pf/framework/include/qvpf/checkstring.h - the characters a feature's free text may hold
// The description states them per feature (or per option) as byte ranges of the device's
// code page, double-byte ranges, Unicode ranges and refused characters:
//   "*MinMaxSb:"       pairs (low, high) of accepted single bytes
//   "*MinMaxDb:"       groups (low lead, low trail, high lead, high trail)
//   "*MinMaxUnicode:"  groups (low high byte, low low byte, high high byte, high low byte)
//   "*InhibitCharsSb:" refused single bytes
//   "*InhibitCharsDb:" refused (lead, trail) pairs
// Each value is a comma-separated list of hexadecimal numbers, of which the low byte counts.
#pragma once

#include "win/types.h"

#include <string>
#include <vector>

namespace Qvpf {

class IDeviceModelMgr;

class CCheckStringCode {
 public:
  /// The rules of \p feature (keywords of the feature).
  CCheckStringCode(IDeviceModelMgr* manager, const std::string& feature);
  /// The rules of one option of \p feature.
  CCheckStringCode(IDeviceModelMgr* manager, const std::string& feature, const std::string& option);
  virtual ~CCheckStringCode() = default;

  /// Whether the device accepts \p text. A device taking UTF-8 checks it by CheckUnicode
  /// unless \p singleByteOnly; otherwise it is converted to the device's code page (no best
  /// fit): an unrepresentable character is refused, and so is every double-byte one with
  /// \p singleByteOnly. No single-byte ranges accept every text when there are no double-
  /// byte ranges or with \p singleByteOnly.
  bool CheckText(const WCHAR* text, bool singleByteOnly);
  /// The Unicode ranges, then the single-byte rules on the ANSI form of \p text.
  bool CheckUnicode(const WCHAR* text);
  /// The character rules on \p text already in the device's code page; a null text, or no
  /// ranges at all, is accepted.
  bool IsAllowedChars(const char* text);
  /// Whether the double-byte character at \p lead (lead and trail byte) lies in a range.
  bool IsInDoubleByteRange(const BYTE* lead) const;

  const std::vector<BYTE>& SingleByteRanges() const { return m_sb; }
  const std::vector<BYTE>& DoubleByteRanges() const { return m_db; }
  const std::vector<BYTE>& UnicodeRanges() const { return m_unicode; }
  const std::vector<BYTE>& InhibitedSingleBytes() const { return m_inhibitSb; }
  const std::vector<BYTE>& InhibitedDoubleBytes() const { return m_inhibitDb; }

 private:
  void ReadKey(const char* keyword, std::vector<BYTE>* list);
  void ReadAll();
  bool InSingleByteRange(BYTE b) const;
  bool IsInhibitedSingle(BYTE b) const;
  bool IsInhibitedDouble(BYTE lead, BYTE trail) const;
  /// The walk over converted bytes: double-byte characters by \p codePage.
  bool WalkBytes(const BYTE* p, UINT codePage, bool singleByteOnly) const;

  IDeviceModelMgr* m_manager;
  std::string m_feature;
  std::string m_option;
  std::vector<BYTE> m_sb, m_db, m_unicode, m_inhibitSb, m_inhibitDb;
};

}  // namespace Qvpf
