// pf/framework/include/qvpf/watermark.h - watermark record, settings object and lists
// The watermark of a job is the group of "wm" settings; CWatermarkInfo reads them into one
// WatermarkRecord and writes such a record back. The predefined watermarks come from the
// description list "WaterMarkDefaultList", the user's from the per-user sub-key
// "WaterMark"; each list exists once per process, made on first use.
#pragma once

#include "win/logfont.h"
#include "win/error.h"
#include "win/types.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Qvpf {

class IDataMgr;
class IDeviceModelMgr;

/// One watermark, copied whole by value.
struct WatermarkRecord {
  int32_t type = 0;        ///< 0 "Text", 1 "Bitmap", 2 "TimeStamp"
  int32_t timeFormat = 0;  ///< time-format index 0-7
  WCHAR text[65] = {};
  WCHAR bitmapPath[261] = {};
  LOGFONTW logFont = {};
  uint32_t color = 0;
  int16_t angle = 0;
  int16_t scale = 0;
  int16_t density = 0;
  int32_t position = 0;
  int32_t horizontal = 0;
  int32_t vertical = 0;
  int32_t border = 0;
  uint8_t repeatOnWholePage = 0;
};

/// The current wm* settings of one manager as a record (short-lived).
class CWatermarkInfo {
 public:
  /// \p manager is borrowed; the record starts cleared.
  explicit CWatermarkInfo(IDeviceModelMgr* manager);
  virtual ~CWatermarkInfo() = default;

  /// Reads the settings into the object's record, in record order, stopping at the first
  /// that cannot be read or holds an option outside its table (false); the fields read
  /// before keep their new values. A "TimeStamp" takes the current time as its text, never
  /// "wmText"; texts longer than their field are cut.
  bool ReadSettings();
  /// ReadSettings, then the record copied to \p out; \p out unchanged on false.
  bool GetWatermark(WatermarkRecord* out);
  /// Writes the held record into the settings; every setting is attempted. A time-format
  /// index outside 0-7 writes an empty "wmTimeFormat"; a type, position or border outside
  /// its table leaves that setting unwritten. \returns false when any setting was refused
  /// or left unwritten.
  bool StoreSettings();
  /// Takes \p record as the held record, then StoreSettings().
  bool StoreSettings(const WatermarkRecord& record);

  WatermarkRecord& Record() { return m_record; }

 private:
  IDeviceModelMgr* m_manager;
  WatermarkRecord m_record;
};

/// The description's predefined watermarks: the options of "WaterMarkDefaultList".
class CWaterMarkPreDef {
 public:
  /// The names ("*Name:" of each option in description order, the first option of a name
  /// wins; an option without a name is skipped) read through \p dm.
  explicit CWaterMarkPreDef(IDataMgr* dm);
  virtual ~CWaterMarkPreDef() = default;

  /// The process-wide list, made with \p dm on first use.
  static CWaterMarkPreDef* GetInstance(IDataMgr* dm);

  virtual bool Contains(const std::u16string& name) const;
  /// Writes the named watermark's settings, "wmName" first, through \p dm (the writes'
  /// results ignored). \returns S_OK, or E_FAIL for an unknown name.
  virtual HRESULT Load(IDataMgr* dm, const std::u16string& name);
  virtual DWORD GetCount() const { return static_cast<DWORD>(m_names.size()); }
  virtual DWORD GetCapacity() const { return GetCount(); }
  virtual const std::vector<std::u16string>& GetNames() const { return m_names; }
  /// The font of \p option from its "*Font...:" keys; a missing key gives 0, false or no
  /// face; byte fields keep the low 8 bits; a face over 31 units is cut.
  virtual void ReadLogFont(IDataMgr* dm, const std::string& option, LOGFONTW& out);
  /// The OR of the "|"-separated constants of \p text (parts not trimmed; empty ones
  /// skipped).
  virtual int32_t ParseFlagList(const std::string& text);
  /// The GDI font constant named \p text (exact), else the decimal number it starts with
  /// (blanks and a sign allowed), else 0.
  virtual int32_t ParseGdiConstant(const std::string& text);
  /// The option's first keyword value; without one, the first "DefaultOption" text of the
  /// setting the keyword stands for; else empty.
  virtual std::string GetAttributeText(IDataMgr* dm, const std::string& option,
                                       const std::string& keyword);
  /// True when the text is exactly "True".
  virtual bool GetAttributeBool(IDataMgr* dm, const std::string& option,
                                const std::string& keyword);
  /// The raw attribute as wide text, with the same fallback.
  virtual std::u16string GetAttributeWide(IDataMgr* dm, const std::string& option,
                                          const std::string& keyword);
  /// The decimal number the text starts with; 0 when none.
  virtual int32_t GetAttributeInt(IDataMgr* dm, const std::string& option,
                                  const std::string& keyword);

 private:
  std::string DefaultOf(IDataMgr* dm, const std::string& keyword) const;

  std::map<std::string, std::string> m_settings;  ///< keyword -> wm* setting
  std::vector<std::u16string> m_names;
  std::vector<std::string> m_options;
};

/// The user's watermarks: one sub-key per watermark under the driver's per-user key
/// "WaterMark", named by four hexadecimal digits per UTF-16 unit, with its place "Order"
/// and the wm* values. Every operation reads the registry afresh.
class CWaterMarkUserDef {
 public:
  /// The store key of the printer \p dm names.
  explicit CWaterMarkUserDef(IDataMgr* dm);
  virtual ~CWaterMarkUserDef() = default;

  /// The process-wide store, made with \p dm on first use.
  static CWaterMarkUserDef* GetInstance(IDataMgr* dm);

  virtual bool Contains(const std::u16string& name);
  /// True when a setting of \p dm differs from the entry of its current "wmName" (texts
  /// exactly, a missing text as empty; a stored value of another type, or a "wmLogfont"
  /// other than 92 bytes, differs; a missing "wmLogfont" does not).
  virtual bool IsModified(IDataMgr* dm);
  /// The current "wmName": with \p revert loaded back, without it stored.
  virtual HRESULT Update(IDataMgr* dm, bool revert);
  /// Removes the store key with every entry; S_OK at once for an empty store.
  virtual HRESULT DeleteAll();
  /// Deletes \p name; the entries after it move up one place.
  virtual HRESULT Delete(const std::u16string& name);
  /// Stores \p dm's current settings under \p name. A new name becomes the last one;
  /// E_FAIL, nothing written, for an empty name, one over 63 units or a full store. An
  /// entry that exists keeps its place.
  virtual HRESULT Store(IDataMgr* dm, const std::u16string& name);
  /// Writes the stored watermark into \p dm's settings and "wmName"; a value missing or of
  /// another type leaves its setting, texts are cut to their record field. On PostScript a
  /// "Transparency" that a change to a "Bitmap" watermark meets becomes "Background".
  virtual HRESULT Load(IDataMgr* dm, const std::u16string& name);
  /// The number of sub-keys; 0 without the store key.
  virtual DWORD GetCount();
  /// The options of "Watermark" less one; the largest value when it has none.
  virtual DWORD GetLimit(IDataMgr* dm);
  /// \p names in their stored order; S_OK with none when the store key is missing. An
  /// entry whose "Order" is taken or out of range follows the others; a sub-key that
  /// cannot be enumerated or decoded is skipped.
  virtual HRESULT GetNames(std::vector<std::u16string>& names);
  /// Deletes the entry's sub-key without renumbering; E_FAIL when there is none.
  virtual HRESULT DeleteKey(const std::u16string& name);

  const std::u16string& GetKeyPath() const { return m_path; }

 private:
  std::u16string EntryPath(const std::u16string& name) const;

  std::u16string m_path;
};

}  // namespace Qvpf
