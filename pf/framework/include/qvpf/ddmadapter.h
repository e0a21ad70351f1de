// pf/framework/include/qvpf/ddmadapter.h - DEVMODE adapters: base, description map, simple map
// and the table-driven base
// An adapter serves some numbered items of a whole DEVMODE (public fields followed by the
// private part) for the DEVMODE-mapped manager. CDdmAdapter gives every adapter its kind,
// item size and type code and the ANSI text operations; CDdmFeature maps item ids to the
// description settings that carry "*DdmMap:"; CDdmAdapter_SimpleMap serves those settings;
// CDdmAdpt_MultiIDs maps one setting onto up to three items through a row table.
//
// Results are HRESULTs (S_OK, E_FAIL) unless told. Kinds: 0 PickOne and 1 Integer (an
// i32, size 4, type code 0), 2 Text (capacity size / 2 characters, type code 1), 3 Logfont
// (60 bytes, type code 2), 4 described by the adapter itself.
#pragma once

#include "win/devmode.h"
#include "win/logfont.h"
#include "win/types.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Qvpf {

class CDeviceModelMgrDdm;

/// Adapter kinds, as the manager makes adapters and CDdmFeature reads "*InputType:".
inline constexpr int32_t kDdmKindPickOne = 0;
inline constexpr int32_t kDdmKindInteger = 1;
inline constexpr int32_t kDdmKindText = 2;
inline constexpr int32_t kDdmKindLogfont = 3;
inline constexpr int32_t kDdmKindSelfDescribed = 4;

/// Item type codes that GetItemType writes.
inline constexpr int32_t kDdmTypeInteger = 0;
inline constexpr int32_t kDdmTypeText = 1;
inline constexpr int32_t kDdmTypeFont = 2;

class CDdmAdapter {
 public:
  /// Kinds 0 and 1 take size 4 whatever \p size is; kind 2 a capacity of \p size / 2
  /// characters; kind 3 60 bytes; kind 4 leaves size and type to the adapter; any other
  /// kind gives size 0.
  CDdmAdapter(CDeviceModelMgrDdm* manager, int32_t kind, int32_t size);
  CDdmAdapter(const CDdmAdapter&) = delete;
  CDdmAdapter& operator=(const CDdmAdapter&) = delete;
  virtual ~CDdmAdapter();

  /// Whether GetItemIds names \p item.
  virtual bool HandlesItem(uint16_t item);
  virtual HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value);
  virtual HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value);
  /// Text items only: at most \p length bytes of \p text (up to its NUL), converted from
  /// ANSI, through SetItemTextWide. E_FAIL for another kind, a null text or a \p length
  /// above the capacity.
  virtual HRESULT SetItemText(DEVMODEW* devmode, DWORD size, uint16_t item, const char* text,
                              DWORD length);
  /// Text items only: GetItemTextWide, kept in the adapter's text set; the pointer stays
  /// valid while the adapter lives.
  virtual HRESULT GetItemTextPointer(DEVMODEW* devmode, DWORD size, uint16_t item,
                                     const WCHAR** text);
  /// Text items only: E_FAIL with \p *length set to the capacity when it is smaller; else
  /// the text as ANSI, cut on a character boundary to fit the capacity with its NUL.
  virtual HRESULT GetItemText(DEVMODEW* devmode, DWORD size, uint16_t item, char* buffer,
                              DWORD* length);
  virtual HRESULT SetItemFontWide(uint16_t item, LOGFONTW font);
  virtual HRESULT SetItemFont(uint16_t item, LOGFONTA font);
  virtual HRESULT GetItemFontWide(uint16_t item, LOGFONTW* font);
  virtual HRESULT GetItemFont(uint16_t item, LOGFONTA* font);
  /// Appends the ids the adapter serves.
  virtual void GetItemIds(std::vector<uint16_t>& ids) = 0;
  /// The item size; the type code goes to \p type when it is given.
  virtual int32_t GetItemType(uint16_t item, int32_t* type);
  /// Appends the values an item takes. \returns false when the adapter has no list.
  virtual bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values);
  virtual HRESULT GetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                                  std::u16string& text);
  virtual HRESULT SetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                                  const std::u16string& text);
  /// The item's setting name, kind and size in bytes (twice the capacity for text).
  virtual bool DescribeItem(uint16_t item, std::string* name, int32_t* kind, int32_t* size);
  /// Whether \p feature offers \p option among its option names.
  virtual bool HasOption(const std::string& feature, const std::string& option);

  CDeviceModelMgrDdm* Manager() const { return m_manager; }

 protected:
  CDeviceModelMgrDdm* m_manager;
  std::set<std::u16string> m_texts;
  int32_t m_kind;
  int32_t m_itemSize = 0;
  int32_t m_typeCode = 0;
};

/// The items the description maps with "*DdmMap:", read on first use and kept.
class CDdmFeature {
 public:
  struct Entry {
    std::string setting;
    int32_t inputType = 0;
    int32_t size = 0;
  };

  /// Keeps the manager's current "PDLKind".
  explicit CDdmFeature(CDeviceModelMgrDdm* manager);
  CDdmFeature(const CDdmFeature&) = delete;
  CDdmFeature& operator=(const CDdmFeature&) = delete;
  virtual ~CDdmFeature();

  /// In ascending id order: every id for \p filter 4, else those of that input type.
  virtual void GetItemIds(std::vector<uint16_t>& ids, int32_t filter);
  /// PickOne: the option values of the options that have one (false when the option names
  /// cannot be read); Integer: "*MinValue:" then "*MaxValue:" (false when one is missing);
  /// other types false. \p values is emptied first.
  virtual bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values);
  virtual bool DescribeItem(uint16_t item, std::string* name, int32_t* inputType, int32_t* size);
  /// The first option, in option order, whose value is \p value.
  virtual bool ValueToOption(uint16_t item, int32_t value, std::string* option);
  /// PickOne entries only: the option's value.
  virtual bool OptionToValue(uint16_t item, const std::string& option, int32_t* value);

  /// An option's number: "FormID" for "PaperSize", "*DdmMap:" for other settings.
  bool GetOptionValue(const std::string& setting, const std::string& option, int32_t* value);

 private:
  void LoadEntries();
  const Entry* Find(uint16_t item);

  std::map<uint16_t, Entry> m_entries;
  CDeviceModelMgrDdm* m_manager;
  std::string m_pdlKind;
};

/// Serves every item of the description map.
class CDdmAdapter_SimpleMap : public CDdmAdapter {
 public:
  CDdmAdapter_SimpleMap(CDeviceModelMgrDdm* manager, int32_t kind, int32_t size,
                        CDdmFeature* features);

  HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) override;
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  HRESULT SetItemFontWide(uint16_t item, LOGFONTW font) override;
  HRESULT SetItemFont(uint16_t item, LOGFONTA font) override;
  /// At most the 92 bytes of a LOGFONTW are asked for, whatever "*DataType:" describes.
  HRESULT GetItemFontWide(uint16_t item, LOGFONTW* font) override;
  /// The face name as ANSI, cut on a character boundary to at most 31 bytes.
  HRESULT GetItemFont(uint16_t item, LOGFONTA* font) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  int32_t GetItemType(uint16_t item, int32_t* type) override;
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;
  HRESULT GetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                          std::u16string& text) override;
  HRESULT SetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t item,
                          const std::u16string& text) override;
  bool DescribeItem(uint16_t item, std::string* name, int32_t* kind, int32_t* size) override;

 private:
  CDdmFeature* m_features;
};

/// The setting and the up to three items of a row-table adapter (0: none).
struct DdmMultiIds {
  const char* setting;
  uint16_t first;
  uint16_t second;
  uint16_t third;
};

/// One option and the value each of the three items reads for it.
struct DdmMultiRow {
  const char* option;
  int32_t first;
  int32_t second;
  int32_t third;
};

/// Base of the adapters that map one setting onto several items by a row table. Rows are
/// searched in table order.
class CDdmAdpt_MultiIDs : public CDdmAdapter {
 public:
  CDdmAdpt_MultiIDs(CDeviceModelMgrDdm* manager, int32_t kind, int32_t size, const DdmMultiIds* ids,
                    const DdmMultiRow* rows, size_t rowCount);

  /// The item's column of the row of the current option.
  HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value) override;
  void GetItemIds(std::vector<uint16_t>& ids) override;
  /// The item's column values in row order, each once. \returns true when one was added.
  bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values) override;

 protected:
  /// Sets the option of the first row whose column for \p item is \p value.
  HRESULT SetByValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value);
  /// The column of \p item: 0, 1 or 2; -1 for an id that is none of the three.
  int Column(uint16_t item) const;
  static int32_t ValueAt(const DdmMultiRow& row, int column);

  const DdmMultiIds* m_ids;
  const DdmMultiRow* m_rows;
  size_t m_rowCount;
};

// The row tables of the row-table adapters.
extern const DdmMultiIds kOffsetCatchIds;
extern const DdmMultiRow kOffsetCatchRows[5];
extern const DdmMultiIds kWatermarkOptionsIds;
extern const DdmMultiRow kWatermarkOptionsRows[3];
extern const DdmMultiIds kEnableTQRIds;
extern const DdmMultiRow kEnableTQRRows[3];
extern const DdmMultiIds kFoldingTypeIds;
extern const DdmMultiRow kFoldingTypeRows[9];
extern const DdmMultiIds kProfileInputImageIds;
extern const DdmMultiRow kProfileInputImageRows[3];
extern const DdmMultiIds kSeparatorOptionsIds;
extern const DdmMultiRow kSeparatorOptionsRows[3];
extern const DdmMultiIds kCenterMarginIds;
extern const DdmMultiRow kCenterMarginRows[3];

}  // namespace Qvpf
