// pf/framework/include/qvpf/attrquery.h - small questions about the device and its settings
// Free functions that nearly every screen, the document events, the settings stores and
// the device models call: texts shared by the screens, a 16-bit check value, data-type
// sizes, model groups and a few questions about the environment. None throws; a query
// that fails counts as not having the asked value.
#pragma once

#include "qvpf/vnf_desc.h"
#include "win/types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Qvpf {

class CDMLiteAccess;
class IDataMgr;
class IDeviceModelMgr;
class IResourceHandler;

// --- Texts ------------------------------------------------------------------------------

/// String id of the form-size pattern of a metric system ("%1" name, "%2" and "%3" sizes).
inline constexpr int kFormSizeMetricStringId = 50126;
/// String id of the form-size pattern of a U.S. system.
inline constexpr int kFormSizeInchStringId = 50127;
/// String id of the pattern of a number with one decimal ("%1" whole, "%2" tenth).
inline constexpr int kTenthsStringId = 50128;

/// \p tenths as display text: the whole number alone when the tenth is 0, otherwise string
/// kTenthsStringId of \p libraries (its first "." replaced by \p separator) formatted with
/// the whole number and the tenth. Empty when the pattern cannot be loaded or formatted.
std::u16string FormatTenthsText(IResourceHandler* resources, const std::u16string& libraries,
                                const std::u16string& separator, uint32_t tenths);

/// The display text of a form of \p width by \p length micrometres: whole millimetres on a
/// metric system (LOCALE_IMEASURE "0"), tenths of an inch otherwise, in the pattern of the
/// printer's description strings. Empty when the description or a pattern is missing.
std::u16string FormatFormSizeText(HANDLE printer, const std::u16string& formName,
                                  const std::u16string& separator, uint32_t width, uint32_t length);

/// One variant of "head CR key1 CR text1 CR key2 CR text2 ...": the text of the first key
/// equal to \p key (keys compared as UTF-8), else the last text with an empty key, else
/// the head. An entry without its text ends the scan.
std::u16string SelectTextVariant(const std::string& key, const std::u16string& text);

/// Cuts \p text to at most \p limit UTF-16 units without leaving half a surrogate pair;
/// a high surrogate U+DB40 takes the character before it along. A text shorter than
/// \p limit is only checked with \p force. \returns true when the text got shorter.
bool TruncateAtCharBoundary(std::u16string& text, size_t limit, bool force);

/// Removes characters from the end of \p text until its encoding in \p codePage takes at
/// most \p limit bytes (whole characters for UTF-8, code units otherwise). \returns true
/// when anything was removed.
bool TruncateToByteLength(std::u16string& text, UINT codePage, size_t limit);

/// Whether every character is U+0020 or U+3000 (an empty text is blank).
bool IsBlankText(std::u16string_view text);

/// The "*Description:" texts of the options of feature "ExePrefixInfo", in option order,
/// appended to \p prefixes; options without one are skipped, a failed list adds nothing.
void GetAppNamePrefixes(IDeviceModelMgr* manager, std::vector<std::u16string>* prefixes);

/// When "RemoveAppNamefromDocName" reads "On", removes the first application-name prefix
/// that \p name begins with. Nothing happens without a manager.
void StripAppNamePrefix(IDeviceModelMgr* manager, std::u16string& name);

// --- Numbers and codes ------------------------------------------------------------------

/// CRC-16 of polynomial 0x1021 over bit-reversed input bytes, initial 0, no final XOR:
/// "abc" gives 0xB788, an empty input 0.
uint16_t CalcCrc16(const BYTE* data, size_t length);

/// The bytes of a field of the "*DataType:" text \p type: a type-name prefix (BOOL, BYTE,
/// CHAR: n; WORD, SHORT: 2n; DWORD, LONG, FLOAT: 4n; DOUBLE: 8n; STR: 2n) with the count
/// n between "(" and ")" (1 without); 0 for any other name.
uint32_t GetDataTypeSize(std::string_view type);

/// \p length at 96 dpi on \p dc: GetDeviceCaps(\p dc, \p axis) / 96.0 x \p length, truncated
/// toward zero; an \p axis other than LOGPIXELSX counts as LOGPIXELSY.
int ScaleForDpi(HDC dc, int length, int axis);

/// The tray number of tray \p position by "TrayComposition" ("4TrayHC" moves 3 and 4 up by
/// two); 0 becomes 1 and 5 and above move up by one. Unchanged when the feature is unread.
uint32_t AdjustTrayNumber(IDataMgr* data, uint32_t position);

/// Sets each pair of zero-terminated texts (feature, option) of \p buffer through the
/// manager, results ignored. The walk ends at an empty name or at a text that is not
/// terminated inside the buffer.
void ApplySettingPairs(IDeviceModelMgr* manager, uint32_t size, const BYTE* buffer);

// --- Device and model facts -------------------------------------------------------------

/// The "*CodePage:" of the current "pfsst_FeatureSet" option (decimal), else GetACP().
UINT GetDeviceCodePage(IDeviceModelMgr* manager);

/// Whether the device takes UTF-8 texts: "*CapSupport_UTF8:" "True" on a "Tolvar" device
/// ("pfsst_DevicePF"), else "pfsst_PJLUTF8" "On".
bool IsUtf8Supported(IDataMgr* data);
/// IsUtf8Supported through a manager; false without one.
bool IsUtf8SupportedDm(IDeviceModelMgr* manager);

/// Whether the global keyword (such as "*CapSupport_PSNEW_DRIVERCOLLATE:") reads "True".
bool IsDescriptionFlagTrue(IDeviceModelMgr* manager, const std::string& keyword);
/// Whether \p feature reads exactly \p text.
bool IsFeatureValue(IDataMgr* data, const std::string& feature, const std::string& text);
/// Whether "WarningDisplaying" reads "Show".
bool IsWarningDisplayShown(IDeviceModelMgr* manager);
/// Whether "wmName" reads a text that is not empty.
bool HasWatermarkName(IDeviceModelMgr* manager);
/// Whether any of the six header/footer items ("HFUserNameToPrint" ...) reads "On".
bool IsAnyHeaderFooterItemOn(IDeviceModelMgr* manager);

/// The feature set of the device family, besides "QV" and "UDJ", whose device information
/// comes through "BiDirectionalCommunication".
inline constexpr char kBidiFeatureSetCode[] = "TQ";
/// The feature that fetches device information for "pfsst_FeatureSet": "GetTrayInfomation"
/// for "QV" and "UDJ", "BiDirectionalCommunication" for kBidiFeatureSetCode. \returns
/// E_FAIL, \p name untouched, for any other set or a failed read.
HRESULT GetBidiFeatureName(IDataMgr* data, std::string* name);

/// Whether the constraint engine marks (state 5) \p option of \p feature.
bool IsOptionMarked(IDataMgr* data, const std::string& feature, const std::string& option);
/// IsOptionMarked of the current option; false when it cannot be read.
bool IsCurrentOptionMarked(IDataMgr* data, const std::string& feature);
/// Whether the current option is among the feature's option names.
bool IsCurrentOptionListed(IDataMgr* data, const std::string& feature);

/// Sets every feature that the children of layout element \p element (and theirs, depth
/// first) can show to its default option. An unknown element throws the layout's
/// std::invalid_argument; an element met again below itself is not followed again.
/// \returns true.
bool ApplyDependentDefaults(IDataMgr* data, const std::string& element);

/// The top-level "*ModelID:" (hexadecimal after "0x", else decimal) masked with 0xFFF0;
/// 0 when the keyword is missing.
uint16_t GetModelIdGroup(CDeviceDescription_PlugIn* description);

/// Whether \p group is one of the model groups 0x7B0 to 0x7D0 and 0x800 to 0x860.
bool IsModelGroupInSet(int16_t group);

// --- Environment ------------------------------------------------------------------------

/// Whether the user's country code (LOCALE_ICOUNTRY) is one that uses Letter paper: 1, 2,
/// 50-54, 56-59, 500-592, 594-599. False when the locale cannot be read.
bool IsLetterRegion();

/// Whether the user's country code is 7, 30 or 359.
bool IsTrueTypeAsBitmapLocale();

/// The first of "%TMP%\", "%TEMP%\", "%windir%\" that expands for the user. \returns
/// false, \p folder untouched, when none does.
bool GetUserTempFolder(std::u16string* folder);

/// The file name of the process's first command-line argument (after its last "\").
/// \returns false, \p name untouched, when the command line cannot be read or split.
bool GetProcessExeName(std::u16string* name);

/// Whether the process is "splwow64" or "splwow64.exe", ignoring case.
bool IsSplwow64Process();

/// The Winlogon "DefaultUserName" of the machine, accepted when its data takes 1 to 256
/// bytes; the text ends at its first zero. \returns false, \p name untouched, otherwise.
bool GetWinlogonDefaultUserName(std::u16string* name);

// --- Customisation ----------------------------------------------------------------------

/// Whether the driver is administrator-customised, asked of a manager, a light feature
/// access or, with neither, of the printer data "CustomizedDriver" that Save leaves for
/// processes that cannot read the description. Made on the stack; owns nothing.
class CDriverCustomizeInfo {
 public:
  static constexpr int32_t kNotCustomized = 0;
  static constexpr int32_t kCustomizedById = 1;    ///< a non-empty "*PDCTID:"
  static constexpr int32_t kCustomizedByFlag = 2;  ///< "*CustomizedDriver:" "True"

  CDriverCustomizeInfo(IDeviceModelMgr* manager, CDMLiteAccess* lite, HANDLE printer)
      : m_manager(manager), m_lite(lite), m_printer(printer) {}
  virtual ~CDriverCustomizeInfo() = default;

  /// Evaluates once when needed. \p evaluated (may be null) tells whether the state is
  /// evaluated now. \returns kind != 0.
  bool IsCustomized(bool* evaluated = nullptr);
  /// Works the kind out. \returns false, leaving the state unevaluated, only when the
  /// printer-data fall-back cannot be read.
  bool Evaluate();
  /// Writes the kind as the REG_DWORD printer data "CustomizedDriver". \returns false when
  /// the kind cannot be evaluated or written.
  bool Save();

  IDeviceModelMgr* GetManager() const { return m_manager; }
  CDMLiteAccess* GetLiteAccess() const { return m_lite; }
  int32_t GetKind() const { return m_kind; }

 private:
  IDeviceModelMgr* m_manager;
  CDMLiteAccess* m_lite;
  HANDLE m_printer;
  bool m_evaluated = false;
  int32_t m_kind = kNotCustomized;
};

/// The global \p keyword through the state's manager, else its light access. \returns
/// E_FAIL with neither.
HRESULT GetDescriptionKeyword(const CDriverCustomizeInfo& state, const std::string& keyword,
                              std::string* text);

/// Whether the user may set \p feature to \p option on an administrator-customised driver:
/// not when the feature is locked to another option, nor when the choice is blocked by, or
/// would change, a setting locked to its option.
bool CanChangeOptionUnderCustomization(IDataMgr* data, const std::string& feature,
                                       const std::string& option);

}  // namespace Qvpf
