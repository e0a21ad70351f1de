// pf/framework/src/ddm/ddmadapter.cpp - CDdmAdapter, the row-table base and its tables
// Every adapter shares the kind rule of the constructor and the ANSI text operations,
// which go through the adapter's wide-text operations and never copy past the item's
// capacity or the caller's length.

#include "qvpf/ddmadapter.h"

#include "ddm/ddm_util.h"
#include "qvpf/codepage.h"
#include "qvpf/devicemodelmgrddm.h"
#include "win/error.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Qvpf {

namespace ddm {

// The cut is made on the UTF-16 text, which is converted anew each round, because cutting the ANSI
// bytes could split a multi-byte character. With a limit of 3, two characters of two bytes each
// take 4 bytes, so one is dropped and 2 bytes remain.
std::string AnsiWithin(const std::u16string& text, size_t maxBytes) {
  std::u16string wide = text;
  std::string ansi = WideToAnsi(wide);
  while (ansi.size() > maxBytes && !wide.empty()) {
    // Drop a whole character: a trailing surrogate pair goes together.
    const bool pair = wide.size() >= 2 && wide.back() >= 0xDC00 && wide.back() <= 0xDFFF &&
                      wide[wide.size() - 2] >= 0xD800 && wide[wide.size() - 2] <= 0xDBFF;
    wide.resize(wide.size() - (pair ? 2 : 1));
    ansi = WideToAnsi(wide);
  }
  return ansi.size() > maxBytes ? std::string() : ansi;
}

DEVMODEW* PublicDevmode(CDeviceModelMgrDdm* manager, DEVMODEW* devmode) {
  if (devmode != nullptr) return devmode;
  return manager != nullptr ? manager->GetPublicDevmode() : nullptr;
}

bool FieldFits(const DEVMODEW* dm, bool handedIn, DWORD size, size_t offset, size_t bytes) {
  if (dm == nullptr) return false;
  // The size describes the caller's buffer and says nothing about the manager's own DEVMODE. From
  // here on, 0 means that only dmSize limits the field.
  if (!handedIn) size = 0;
  // dmSize itself must be readable before it can be trusted.
  if (size != 0 && size < offsetof(DEVMODEW, dmSize) + sizeof(WORD)) return false;
  // A 2-byte field at offset 76 ends at 78. With a dmSize of 220 it fits when size is 0 or at
  // least 78, and fails when size is 77.
  const size_t end = offset + bytes;
  if (end > dm->dmSize) return false;
  return size == 0 || end <= size;
}

// The text is copied into the caller's string, so the result does not depend on how long the
// manager's pointer stays valid. On failure the string is left unchanged. The manager must not be
// null.
HRESULT ReadOption(CDeviceModelMgrDdm* manager, DEVMODEW* devmode, DWORD size, const char* feature,
                   std::string* option) {
  const char* text = nullptr;
  const HRESULT hr = manager->GetOptionInDevmode(devmode, size, feature, &text);
  if (FAILED(hr)) return hr;
  if (text == nullptr) return E_FAIL;
  *option = text;
  return hr;
}

HRESULT WriteOption(CDeviceModelMgrDdm* manager, DEVMODEW* devmode, DWORD size, const char* feature,
                    const std::string& option) {
  return manager->SetOptionInDevmode(devmode, size, feature, option.c_str());
}

}  // namespace ddm

// Derives the size and type code that GetItemType reports. A text size comes in as bytes of wide
// text and is halved to a character count, so 64 becomes 32. A font reports the ANSI record's size
// whatever size was passed. Self-described adapters set neither here, because their items differ
// in kind.
CDdmAdapter::CDdmAdapter(CDeviceModelMgrDdm* manager, int32_t kind, int32_t size)
    : m_manager(manager), m_kind(kind) {
  switch (kind) {
    case kDdmKindPickOne:
    case kDdmKindInteger:
      m_itemSize = 4;
      m_typeCode = kDdmTypeInteger;
      break;
    case kDdmKindText:
      m_itemSize = size / 2;
      m_typeCode = kDdmTypeText;
      break;
    case kDdmKindLogfont:
      m_itemSize = static_cast<int32_t>(sizeof(LOGFONTA));
      m_typeCode = kDdmTypeFont;
      break;
    case kDdmKindSelfDescribed: break;
    default: m_itemSize = 0; break;
  }
}

// Pointers handed out by GetItemTextPointer end here, so callers must not use them after the
// adapter is gone.
CDdmAdapter::~CDdmAdapter() { m_texts.clear(); }

// Builds the id list afresh and searches it, so an adapter states its items in one place,
// GetItemIds.
bool CDdmAdapter::HandlesItem(uint16_t item) {
  std::vector<uint16_t> ids;
  GetItemIds(ids);
  return std::find(ids.begin(), ids.end(), item) != ids.end();
}

// The base refuses values, and an adapter that supports them supplies its own version.
HRESULT CDdmAdapter::SetItemValue(DEVMODEW*, DWORD, uint16_t, int32_t) { return E_FAIL; }
HRESULT CDdmAdapter::GetItemValue(DEVMODEW*, DWORD, uint16_t, int32_t*) { return E_FAIL; }

HRESULT CDdmAdapter::SetItemText(DEVMODEW* devmode, DWORD size, uint16_t item, const char* text,
                                 DWORD length) {
  std::string name;
  int32_t kind = 0, bytes = 0;
  if (!DescribeItem(item, &name, &kind, &bytes) || kind != kDdmKindText || text == nullptr)
    return E_FAIL;
  // The caller's length is compared with the capacity, not the text's real length. For an item of
  // 64 bytes, 32 is accepted and 33 refused, even if the text itself is short.
  if (bytes < 0 || static_cast<DWORD>(bytes / 2) < length) return E_FAIL;
  // The text may lack a terminator within the given length, so the scan stops there.
  const std::string ansi(text, strnlen(text, length));
  return SetItemTextWide(devmode, size, item, AnsiToWide(ansi));
}

// The text is stored in m_texts and the pointer refers to the stored copy, so it outlives this
// call. Equal texts are kept once and share a pointer.
HRESULT CDdmAdapter::GetItemTextPointer(DEVMODEW* devmode, DWORD size, uint16_t item,
                                        const WCHAR** text) {
  std::string name;
  int32_t kind = 0, bytes = 0;
  if (!DescribeItem(item, &name, &kind, &bytes) || kind != kDdmKindText || text == nullptr)
    return E_FAIL;
  std::u16string value;
  const HRESULT hr = GetItemTextWide(devmode, size, item, value);
  if (FAILED(hr)) return hr;
  try {
    *text = m_texts.insert(std::move(value)).first->c_str();
  } catch (const std::bad_alloc&) {
    return E_FAIL;
  }
  return hr;
}

// A length below the item's capacity is replaced by the capacity and the call fails, so a caller
// can ask for the size first. For an item of 64 bytes, a length of 10 becomes 32. This comes
// before the buffer test, so the size query works with a null buffer.
HRESULT CDdmAdapter::GetItemText(DEVMODEW* devmode, DWORD size, uint16_t item, char* buffer,
                                 DWORD* length) {
  std::string name;
  int32_t kind = 0, bytes = 0;
  if (!DescribeItem(item, &name, &kind, &bytes) || kind != kDdmKindText || length == nullptr ||
      bytes < 0)
    return E_FAIL;
  const DWORD capacity = static_cast<DWORD>(bytes / 2);
  if (*length < capacity) {
    *length = capacity;
    return E_FAIL;
  }
  if (buffer == nullptr) return E_FAIL;
  std::u16string value;
  const HRESULT hr = GetItemTextWide(devmode, size, item, value);
  if (FAILED(hr)) return hr;
  // The caller's buffer holds the item's capacity, terminator included.
  if (capacity == 0) return E_FAIL;
  // One byte is held back for the terminator written below. A longer text is shortened, not
  // refused.
  const std::string ansi = ddm::AnsiWithin(value, capacity - 1);
  std::memcpy(buffer, ansi.data(), ansi.size());
  buffer[ansi.size()] = '\0';
  // A text that lost everything on the way is reported as a failure, though the buffer already
  // holds an empty string. This happens with a capacity of 1, where only the terminator fits.
  if (ansi.empty() && !value.empty()) return E_FAIL;
  return hr;
}

// Fonts are refused by default as well. CDdmAdapter_SimpleMap replaces all four methods.
HRESULT CDdmAdapter::SetItemFontWide(uint16_t, LOGFONTW) { return E_FAIL; }
HRESULT CDdmAdapter::SetItemFont(uint16_t, LOGFONTA) { return E_FAIL; }
HRESULT CDdmAdapter::GetItemFontWide(uint16_t, LOGFONTW*) { return E_FAIL; }
HRESULT CDdmAdapter::GetItemFont(uint16_t, LOGFONTA*) { return E_FAIL; }

// Gives the same answer for every item, as fixed by the constructor.
int32_t CDdmAdapter::GetItemType(uint16_t, int32_t* type) {
  if (type != nullptr) *type = m_typeCode;
  return m_itemSize;
}

bool CDdmAdapter::GetAllowedValues(uint16_t, std::vector<int32_t>&) { return false; }

HRESULT CDdmAdapter::GetItemTextWide(DEVMODEW*, DWORD, uint16_t, std::u16string&) { return E_FAIL; }

HRESULT CDdmAdapter::SetItemTextWide(DEVMODEW*, DWORD, uint16_t, const std::u16string&) {
  return E_FAIL;
}

// Accepts any item and gives no setting name. The text size is doubled back to bytes of wide text,
// because the text methods halve it again: 64 was stored as 32 and is returned as 64.
bool CDdmAdapter::DescribeItem(uint16_t, std::string* name, int32_t* kind, int32_t* size) {
  if (name != nullptr) name->clear();
  if (kind != nullptr) *kind = m_kind;
  if (size != nullptr) *size = m_kind == kDdmKindText ? m_itemSize * 2 : m_itemSize;
  return true;
}

// An unreadable option list counts as not having the option. The comparison is exact, including
// case.
bool CDdmAdapter::HasOption(const std::string& feature, const std::string& option) {
  std::vector<std::string> names;
  if (m_manager == nullptr || FAILED(m_manager->GetOptionNames(feature, names, 0))) return false;
  return std::find(names.begin(), names.end(), option) != names.end();
}

// --- Row tables --------------------------------------------------------------------------

CDdmAdpt_MultiIDs::CDdmAdpt_MultiIDs(CDeviceModelMgrDdm* manager, int32_t kind, int32_t size,
                                     const DdmMultiIds* ids, const DdmMultiRow* rows,
                                     size_t rowCount)
    : CDdmAdapter(manager, kind, size), m_ids(ids), m_rows(rows), m_rowCount(rowCount) {}

// An id of 0 marks an unused column. Without the tests against 0, item 0 would match such a
// column.
int CDdmAdpt_MultiIDs::Column(uint16_t item) const {
  if (m_ids == nullptr) return -1;
  if (item == m_ids->first) return 0;
  if (m_ids->second != 0 && item == m_ids->second) return 1;
  if (m_ids->third != 0 && item == m_ids->third) return 2;
  return -1;
}

// Any column other than 0 or 1 yields the third value, so callers must reject -1 from Column
// first.
int32_t CDdmAdpt_MultiIDs::ValueAt(const DdmMultiRow& row, int column) {
  return column == 0 ? row.first : column == 1 ? row.second : row.third;
}

// One setting's option text answers for up to three items: the row is found by the text and the
// item picks the column. In kOffsetCatchRows, "OffsetPerPage" reads as 0 for item 331 and as 1 for
// item 474. An option without a row fails.
HRESULT CDdmAdpt_MultiIDs::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                        int32_t* value) {
  if (m_ids == nullptr || m_rows == nullptr || m_rowCount == 0 || value == nullptr) return E_FAIL;
  const char* option = nullptr;
  if (FAILED(m_manager->GetOptionInDevmode(devmode, size, m_ids->setting, &option)) ||
      option == nullptr)
    return E_FAIL;
  const int column = Column(item);
  if (column < 0) return E_FAIL;
  for (size_t i = 0; i < m_rowCount; ++i) {
    if (std::strcmp(m_rows[i].option, option) == 0) {
      *value = ValueAt(m_rows[i], column);
      return S_OK;
    }
  }
  return E_FAIL;
}

void CDdmAdpt_MultiIDs::GetItemIds(std::vector<uint16_t>& ids) {
  if (m_ids == nullptr) return;
  ids.push_back(m_ids->first);
  if (m_ids->second != 0) ids.push_back(m_ids->second);
  if (m_ids->third != 0) ids.push_back(m_ids->third);
}

// Several rows can share a value, so repeats are skipped. For item 448 the folding table gives 0,
// 4, 5, 3, 2. Values already in the caller's list count as repeats too, and the result is false
// when nothing new was added.
bool CDdmAdpt_MultiIDs::GetAllowedValues(uint16_t item, std::vector<int32_t>& values) {
  const int column = Column(item);
  if (column < 0 || m_rows == nullptr) return false;
  bool added = false;
  for (size_t i = 0; i < m_rowCount; ++i) {
    const int32_t v = ValueAt(m_rows[i], column);
    if (std::find(values.begin(), values.end(), v) != values.end()) continue;
    values.push_back(v);
    added = true;
  }
  return added;
}

// The first row whose column holds the value wins, so the order of rows in the tables decides
// which option is written. Only the item's own column is compared, yet the option written also
// determines what the other items read.
HRESULT CDdmAdpt_MultiIDs::SetByValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value) {
  if (m_ids == nullptr || m_rows == nullptr || m_rowCount == 0) return E_FAIL;
  const int column = Column(item);
  if (column < 0) return E_FAIL;
  for (size_t i = 0; i < m_rowCount; ++i) {
    if (ValueAt(m_rows[i], column) == value)
      return m_manager->SetOptionInDevmode(devmode, size, m_ids->setting, m_rows[i].option);
  }
  return E_FAIL;
}

// The setting name comes first, then the item ids in column order.
const DdmMultiIds kOffsetCatchIds = {"OffsetStacking", 331, 474, 0};
// The numbers in a row follow the order of the ids. At most one of the two items is nonzero in a
// row, and a 0 for either is written as "None", the first row.
const DdmMultiRow kOffsetCatchRows[5] = {{"None", 0, 0, 0},
                                         {"OffsetPerSet", 2, 0, 0},
                                         {"OffsetPerJob", 1, 0, 0},
                                         {"OffsetPerPage", 0, 1, 0},
                                         {"OffsetPerCollate", 0, 2, 0}};

const DdmMultiIds kWatermarkOptionsIds = {"WatermarkOptions", 1287, 1338, 0};
// Value 0 of item 1287 fits both "Foreground" and "Background", and the earlier row is written.
// "Background" is reached through item 1338 with value 1.
const DdmMultiRow kWatermarkOptionsRows[3] = {
    {"Foreground", 0, 0, 0}, {"Transparency", 1, 0, 0}, {"Background", 0, 1, 0}};

const DdmMultiIds kEnableTQRIds = {"AccountingSystem", 5203, 5186, 0};
// Value 1 of item 5203 writes "Standard" because that row precedes "UseTool", which is reached
// through item 5186 with value 1.
const DdmMultiRow kEnableTQRRows[3] = {
    {"None", 0, 0, 0}, {"Standard", 1, 0, 0}, {"UseTool", 1, 1, 0}};

// "BiFoldMutiple" is the option keyword as the description spells it.
const DdmMultiIds kFoldingTypeIds = {"FoldingType", 448, 450, 0};
// Item 450 is 1 only in the rows whose names end in "Outside". Two rows share value 5 of item 448:
// both read as 5, but writing 5 picks "BiFoldMutiple" as the earlier one.
const DdmMultiRow kFoldingTypeRows[9] = {{"Off", 0, 0, 0},
                                         {"BiFoldSingleInside", 4, 0, 0},
                                         {"BiFoldSingleOutside", 4, 1, 0},
                                         {"BiFoldMutiple", 5, 0, 0},
                                         {"BiFoldAndStapleMultiple", 5, 0, 0},
                                         {"CTriFoldSingleInside", 3, 0, 0},
                                         {"CTriFoldSingleOutside", 3, 1, 0},
                                         {"ZTriFoldSingleInside", 2, 0, 0},
                                         {"ZTriFoldSingleOutside", 2, 1, 0}};

const DdmMultiIds kProfileInputImageIds = {"ProfileInputImage", 1304, 1305, 0};
// Both "Monitor" and "FileName" read as 1 for item 1304, and item 1305 tells them apart. Swapping
// the two rows would change the option written for value 1 of item 1304.
const DdmMultiRow kProfileInputImageRows[3] = {
    {"None", 0, 0, 0}, {"Monitor", 1, 1, 0}, {"FileName", 1, 0, 0}};

const DdmMultiIds kSeparatorOptionsIds = {"SeparatorOptions", 1313, 441, 0};
// Value 1 of item 1313 writes "Blank", and value 1 of item 441 writes "Printed", which then reads
// as 1 for both items.
const DdmMultiRow kSeparatorOptionsRows[3] = {
    {"None", 0, 0, 0}, {"Blank", 1, 0, 0}, {"Printed", 1, 1, 0}};

const DdmMultiIds kCenterMarginIds = {"CenterMargin", 1291, 1292, 0};
// "Auto" reads as 1 for both items. Writing 1 through item 1291 gives "On", the earlier row, and
// through item 1292 gives "Auto".
const DdmMultiRow kCenterMarginRows[3] = {{"Off", 0, 0, 0}, {"On", 1, 0, 0}, {"Auto", 1, 1, 0}};

}  // namespace Qvpf
