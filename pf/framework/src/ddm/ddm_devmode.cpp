// pf/framework/src/ddm/ddm_devmode.cpp - adapters of driver facts and public DEVMODE fields

#include "qvpf/ddmadapters.h"

#include "ddm/ddm_util.h"
#include "qvpf/devicemodelmgrddm.h"
#include "qvpf/driverinfo.h"
#include "qvpf/privatedevmode.h"
#include "qvpf/textutil.h"
#include "win/error.h"
#include "win/spooler.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace Qvpf {

namespace {

// Copies one fixed-width field out of the DEVMODE by byte offset. T sets both the width that
// FieldFits checks and the bytes copied, so it must match the field. On failure out keeps the
// value the caller gave it.
template <class T>
bool DdmReadField(CDeviceModelMgrDdm* manager, DEVMODEW* devmode, DWORD size, size_t offset,
                  T* out) {
  const DEVMODEW* dm = ddm::PublicDevmode(manager, devmode);
  if (out == nullptr || !ddm::FieldFits(dm, devmode != nullptr, size, offset, sizeof(T)))
    return false;
  std::memcpy(out, reinterpret_cast<const BYTE*>(dm) + offset, sizeof(T));
  return true;
}

// T is deduced from value, so the caller's cast decides how many bytes are written. An uncast
// int32_t for a 16-bit field would also overwrite the two bytes behind it.
template <class T>
bool DdmWriteField(CDeviceModelMgrDdm* manager, DEVMODEW* devmode, DWORD size, size_t offset,
                   T value) {
  DEVMODEW* dm = ddm::PublicDevmode(manager, devmode);
  if (!ddm::FieldFits(dm, devmode != nullptr, size, offset, sizeof(T))) return false;
  std::memcpy(reinterpret_cast<BYTE*>(dm) + offset, &value, sizeof(T));
  return true;
}

/// A field of \p count wide characters read up to its terminator.
bool DdmReadWideField(CDeviceModelMgrDdm* manager, DEVMODEW* devmode, DWORD size, size_t offset,
                      size_t count, std::u16string& text) {
  const DEVMODEW* dm = ddm::PublicDevmode(manager, devmode);
  if (!ddm::FieldFits(dm, devmode != nullptr, size, offset, count * sizeof(WCHAR))) return false;
  // The string keeps its own terminator behind the count characters, so the length scan below ends
  // at count even if the field is full and holds no zero.
  std::u16string field(count, u'\0');
  std::memcpy(field.data(), reinterpret_cast<const BYTE*>(dm) + offset, count * sizeof(WCHAR));
  field.resize(std::char_traits<char16_t>::length(field.c_str()));
  // text is replaced only after the check has passed, so a failed read leaves the caller's string
  // as it was.
  text = std::move(field);
  return true;
}

HRESULT DdmResult(bool ok) { return ok ? S_OK : E_FAIL; }

// Items 14 and 20 both reach dmPrintQuality: 14 joins it with dmYResolution in one number, 20
// gives it alone, and 21 gives dmYResolution alone.
constexpr uint16_t kItemDeviceName = 1, kItemSpecVersion = 2, kItemDMDriverVersion = 3,
                   kItemDMFields = 6, kItemPaperLength = 9, kItemPaperWidth = 10,
                   kItemPrintQuality = 14, kItemFormName = 19, kItemQuality = 20,
                   kItemYResolution = 21, kItemDriverVersion = 258, kItemModelName = 259,
                   kItemModelId = 5137, kItemFewColorMode = 5153, kItemFewColorCount = 5126;

/// The model name item's longest driver name.
constexpr size_t kModelNameChars = 32;

// Ties a description feature to the item that stands in when the feature has no mapping, and to
// the one value that item reports.
struct RequisiteItem {
  const char* feature;
  uint16_t item;
  int32_t value;
};
// GetItemIds, GetItemValue and GetAllowedValues of CDdmAdpt_RequisiteFeatures walk this table, so
// a new row reaches all three. Item numbers must stay unique, because GetItemValue stops at the
// first match.
constexpr RequisiteItem kRequisiteItems[] = {{"ImageQuality", 271, 1}, {"PrintAsGray", 1318, 0},
                                             {"OutputColor", 270, 1},  {"PaperSize", 8, 9},
                                             {"Margins", 383, 0},      {"BarcodeMode", 1355, 0}};

}  // namespace

// --- Device name -------------------------------------------------------------------------

HRESULT CDdmAdpt_DeviceName::SetItemValue(DEVMODEW*, DWORD, uint16_t, int32_t) { return S_OK; }
void CDdmAdpt_DeviceName::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(kItemDeviceName); }
HRESULT CDdmAdpt_DeviceName::GetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t,
                                             std::u16string& text) {
  return DdmResult(DdmReadWideField(m_manager, devmode, size, offsetof(DEVMODEW, dmDeviceName),
                                    CCHDEVICENAME, text));
}
// A write is accepted and dropped: the caller gets S_OK and dmDeviceName stays as it was.
HRESULT CDdmAdpt_DeviceName::SetItemTextWide(DEVMODEW*, DWORD, uint16_t, const std::u16string&) {
  return S_OK;
}

// --- Versions and fields -----------------------------------------------------------------

HRESULT CDdmAdpt_SpecVersion::SetItemValue(DEVMODEW*, DWORD, uint16_t, int32_t) { return S_OK; }
HRESULT CDdmAdpt_SpecVersion::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                           int32_t* value) {
  // WORD is as wide as the field and unsigned, so 0x0401 arrives in the 32-bit value as 1025 and a
  // set top bit does not make it negative.
  WORD v = 0;
  if (value == nullptr ||
      !DdmReadField(m_manager, devmode, size, offsetof(DEVMODEW, dmSpecVersion), &v))
    return E_FAIL;
  *value = v;
  return S_OK;
}
void CDdmAdpt_SpecVersion::GetItemIds(std::vector<uint16_t>& ids) {
  ids.push_back(kItemSpecVersion);
}

HRESULT CDdmAdpt_DMDriverVersion::SetItemValue(DEVMODEW*, DWORD, uint16_t, int32_t) { return S_OK; }
HRESULT CDdmAdpt_DMDriverVersion::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                               int32_t* value) {
  WORD v = 0;
  if (value == nullptr ||
      !DdmReadField(m_manager, devmode, size, offsetof(DEVMODEW, dmDriverVersion), &v))
    return E_FAIL;
  *value = v;
  return S_OK;
}
void CDdmAdpt_DMDriverVersion::GetItemIds(std::vector<uint16_t>& ids) {
  ids.push_back(kItemDMDriverVersion);
}

// Replaces the whole of dmFields instead of merging bits, so a caller that wants to add one flag
// must read the item first.
HRESULT CDdmAdpt_DMFields::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t, int32_t value) {
  return DdmResult(DdmWriteField(m_manager, devmode, size, offsetof(DEVMODEW, dmFields),
                                 static_cast<DWORD>(value)));
}
HRESULT CDdmAdpt_DMFields::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t, int32_t* value) {
  // The bits pass through unchanged. With bit 31 set the item's value is negative, and the cast in
  // SetItemValue turns it back into the same flags.
  DWORD v = 0;
  if (value == nullptr || !DdmReadField(m_manager, devmode, size, offsetof(DEVMODEW, dmFields), &v))
    return E_FAIL;
  *value = static_cast<int32_t>(v);
  return S_OK;
}
void CDdmAdpt_DMFields::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(kItemDMFields); }

// --- Paper length and width --------------------------------------------------------------

namespace {
// Shared by the read and the write, so both agree on the field. The offset is set only for items 9
// and 10; false makes the callers refuse.
bool PaperFieldOffset(uint16_t item, size_t* offset) {
  if (item == kItemPaperLength) {
    *offset = offsetof(DEVMODEW, dmPaperLength);
  } else if (item == kItemPaperWidth) {
    *offset = offsetof(DEVMODEW, dmPaperWidth);
  } else {
    return false;
  }
  return true;
}
}  // namespace

HRESULT CDdmAdpt_PaperWidthLength::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                                int32_t value) {
  size_t offset = 0;
  if (!PaperFieldOffset(item, &offset)) return E_FAIL;
  // Only the low 16 bits are stored, so 65536 + 2970 ends up as 2970. dmFields is not updated
  // along with the size; it is an item of its own.
  return DdmResult(DdmWriteField(m_manager, devmode, size, offset, static_cast<uint16_t>(value)));
}
HRESULT CDdmAdpt_PaperWidthLength::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                                int32_t* value) {
  size_t offset = 0;
  // Reading the 16-bit field as unsigned keeps large sizes positive: a stored 40000 comes back as
  // 40000, not -25536.
  uint16_t v = 0;
  if (value == nullptr || !PaperFieldOffset(item, &offset) ||
      !DdmReadField(m_manager, devmode, size, offset, &v))
    return E_FAIL;
  *value = v;
  return S_OK;
}
void CDdmAdpt_PaperWidthLength::GetItemIds(std::vector<uint16_t>& ids) {
  ids.push_back(kItemPaperLength);
  ids.push_back(kItemPaperWidth);
}

// --- Print quality and resolution --------------------------------------------------------

HRESULT CDdmAdpt_PrintQuality::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                            int32_t value) {
  if (item != kItemPrintQuality) return E_FAIL;
  // The upper half of the item is the quality: 39322200 >> 16 is 600. The lower half is not stored
  // here; dmYResolution is written through item 21.
  return DdmResult(DdmWriteField(m_manager, devmode, size, offsetof(DEVMODEW, dmPrintQuality),
                                 static_cast<int16_t>(value >> 16)));
}
HRESULT CDdmAdpt_PrintQuality::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                            int32_t* value) {
  // With 600 in both fields the value is 600 * 65536 + 600 = 39322200. With quality -4 and 600 it
  // is -261544, whose upper half is again -4.
  int16_t quality = 0, y = 0;
  if (item != kItemPrintQuality || value == nullptr ||
      !DdmReadField(m_manager, devmode, size, offsetof(DEVMODEW, dmPrintQuality), &quality) ||
      !DdmReadField(m_manager, devmode, size, offsetof(DEVMODEW, dmYResolution), &y))
    return E_FAIL;
  // Both halves signed; the sum wraps as the 32-bit value the item carries.
  *value = static_cast<int32_t>(static_cast<uint32_t>(quality) * 65536u + static_cast<uint32_t>(y));
  return S_OK;
}
void CDdmAdpt_PrintQuality::GetItemIds(std::vector<uint16_t>& ids) {
  ids.push_back(kItemPrintQuality);
}

namespace {
bool QualityFieldOffset(uint16_t item, size_t* offset) {
  if (item == kItemQuality) {
    *offset = offsetof(DEVMODEW, dmPrintQuality);
  } else if (item == kItemYResolution) {
    *offset = offsetof(DEVMODEW, dmYResolution);
  } else {
    return false;
  }
  return true;
}
}  // namespace

HRESULT CDdmAdpt_ResolutionPQYR::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                              int32_t value) {
  size_t offset = 0;
  if (!QualityFieldOffset(item, &offset)) return E_FAIL;
  // The cast selects a two-byte write and keeps the sign, which matters because dmPrintQuality
  // uses negative numbers for named levels, such as -4 for DMRES_HIGH.
  return DdmResult(DdmWriteField(m_manager, devmode, size, offset, static_cast<int16_t>(value)));
}
HRESULT CDdmAdpt_ResolutionPQYR::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                              int32_t* value) {
  size_t offset = 0;
  int16_t v = 0;
  if (value == nullptr || !QualityFieldOffset(item, &offset) ||
      !DdmReadField(m_manager, devmode, size, offset, &v))
    return E_FAIL;
  *value = v;
  return S_OK;
}
void CDdmAdpt_ResolutionPQYR::GetItemIds(std::vector<uint16_t>& ids) {
  ids.push_back(kItemQuality);
  ids.push_back(kItemYResolution);
}

// --- Form name ---------------------------------------------------------------------------

void CDdmAdpt_FormName::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(kItemFormName); }
HRESULT CDdmAdpt_FormName::GetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t,
                                           std::u16string& text) {
  return DdmResult(DdmReadWideField(m_manager, devmode, size, offsetof(DEVMODEW, dmFormName),
                                    CCHFORMNAME, text));
}
HRESULT CDdmAdpt_FormName::SetItemTextWide(DEVMODEW* devmode, DWORD size, uint16_t,
                                           const std::u16string& text) {
  DEVMODEW* dm = ddm::PublicDevmode(m_manager, devmode);
  const size_t offset = offsetof(DEVMODEW, dmFormName);
  // A name that does not fit with its terminator is refused; the field stays as it was.
  if (text.size() >= CCHFORMNAME ||
      !ddm::FieldFits(dm, devmode != nullptr, size, offset, CCHFORMNAME * sizeof(WCHAR)))
    return E_FAIL;
  BYTE* field = reinterpret_cast<BYTE*>(dm) + offset;
  // The extra character is the terminator, so "A4" writes three. Characters behind it keep their
  // old contents, which DdmReadWideField cuts off.
  std::memcpy(field, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return S_OK;
}

// --- Driver facts ------------------------------------------------------------------------

HRESULT CDdmAdpt_DMStructVersion::SetItemValue(DEVMODEW*, DWORD, uint16_t, int32_t) { return S_OK; }
// Asks the manager for item 258 instead of packing the version again, so both items follow one
// source; if that item fails, this one does too.
HRESULT CDdmAdpt_DMStructVersion::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                               int32_t* value) {
  int32_t version = 0;
  if (value == nullptr ||
      FAILED(m_manager->GetItemValue(devmode, size, kItemDriverVersion, &version)))
    return E_FAIL;
  *value = static_cast<uint16_t>(version);
  return S_OK;
}
// GetItemValue ignores the item number, so these three ids report the same version.
void CDdmAdpt_DMStructVersion::GetItemIds(std::vector<uint16_t>& ids) {
  ids.insert(ids.end(), {257, 1793, 8204});
}

// Packs up to three dotted numbers into 4, 6 and 6 bits, highest first: "5.12.3" gives 5 * 4096 +
// 12 * 64 + 3 = 21251. Missing parts count as 0 and a fourth is ignored. A part too large for its
// bits wraps, so 64 in second place becomes 0.
uint16_t PackDriverVersion(const std::string& version) {
  uint32_t parts[3] = {0, 0, 0};
  size_t start = 0;
  for (uint32_t& part : parts) {
    // After a trailing dot start equals the size, which substr accepts and answers with an empty
    // part, read as 0. A start beyond the size would make it throw.
    if (start > version.size()) break;
    const size_t dot = version.find('.', start);
    part = static_cast<uint32_t>(std::strtoul(
        version.substr(start, dot == std::string::npos ? dot : dot - start).c_str(), nullptr, 10));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return static_cast<uint16_t>(((parts[0] & 0xF) << 12) | ((parts[1] & 0x3F) << 6) |
                               (parts[2] & 0x3F));
}

HRESULT CDdmAdpt_DriverVersion::SetItemValue(DEVMODEW*, DWORD, uint16_t, int32_t) { return S_OK; }
HRESULT CDdmAdpt_DriverVersion::GetItemValue(DEVMODEW*, DWORD, uint16_t, int32_t* value) {
  if (value == nullptr) return E_FAIL;
  *value = PackDriverVersion(kDriverVersionText);
  return S_OK;
}
void CDdmAdpt_DriverVersion::GetItemIds(std::vector<uint16_t>& ids) {
  ids.push_back(kItemDriverVersion);
}

HRESULT CDdmAdpt_ModelName::SetItemValue(DEVMODEW*, DWORD, uint16_t, int32_t) { return S_OK; }
void CDdmAdpt_ModelName::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(kItemModelName); }
// The buffer is asked for level 2, so the structure taken from it has to be PRINTER_INFO_2W; the
// two must change together.
HRESULT CDdmAdpt_ModelName::GetItemTextWide(DEVMODEW*, DWORD, uint16_t, std::u16string& text) {
  CPrinterInfoBuf info(m_manager->GetPrinterHandle(), 2);
  if (!info.Refresh()) return E_FAIL;
  const auto* printer = info.Get<PRINTER_INFO_2W>();
  if (printer == nullptr || printer->pDriverName == nullptr) return E_FAIL;
  const std::u16string name(printer->pDriverName);
  // A driver name of 33 characters or more is refused, not shortened; text then keeps its old
  // content.
  if (name.size() > kModelNameChars) return E_FAIL;
  text = name;
  return S_OK;
}
HRESULT CDdmAdpt_ModelName::SetItemTextWide(DEVMODEW*, DWORD, uint16_t, const std::u16string&) {
  return S_OK;
}

HRESULT CDdmAdpt_ModelID::SetItemValue(DEVMODEW*, DWORD, uint16_t, int32_t) { return S_OK; }
// The id is text in the description's "*ModelID:" keyword and is converted on each read. If the
// lookup fails the item fails too, with no default number.
HRESULT CDdmAdpt_ModelID::GetItemValue(DEVMODEW*, DWORD, uint16_t item, int32_t* value) {
  std::string text;
  if (item != kItemModelId || value == nullptr ||
      FAILED(m_manager->GetKeywordString("*ModelID:", text)))
    return E_FAIL;
  *value = StringToLong(text);
  return S_OK;
}
void CDdmAdpt_ModelID::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(kItemModelId); }

HRESULT CDdmAdpt_FewColorPrint::SetItemValue(DEVMODEW*, DWORD, uint16_t, int32_t) { return S_OK; }
// Item 5126 is a fixed number, while item 5153 depends on the PDLKind option: 0 for PCL and HBPL,
// 1 for other kinds.
HRESULT CDdmAdpt_FewColorPrint::GetItemValue(DEVMODEW*, DWORD, uint16_t item, int32_t* value) {
  if (value == nullptr) return E_FAIL;
  if (item == kItemFewColorCount) {
    *value = 516;
    return S_OK;
  }
  if (item != kItemFewColorMode) return E_FAIL;
  std::string pdl;
  m_manager->GetOptionString("PDLKind", pdl);
  *value = pdl == "PCL" || pdl == "HBPL" ? 0 : 1;
  return S_OK;
}
void CDdmAdpt_FewColorPrint::GetItemIds(std::vector<uint16_t>& ids) {
  ids.push_back(kItemFewColorMode);
  ids.push_back(kItemFewColorCount);
}

// --- Required items ----------------------------------------------------------------------

HRESULT CDdmAdpt_RequisiteFeatures::SetItemValue(DEVMODEW*, DWORD, uint16_t, int32_t) {
  return S_OK;
}
// The value comes from the table alone, without asking the description. For an item that is not
// listed the result is S_OK and value is left untouched.
HRESULT CDdmAdpt_RequisiteFeatures::GetItemValue(DEVMODEW*, DWORD, uint16_t item, int32_t* value) {
  for (const RequisiteItem& r : kRequisiteItems) {
    if (r.item != item) continue;
    if (value == nullptr) return E_FAIL;
    *value = r.value;
    return S_OK;
  }
  return S_OK;
}
// An item is offered only if its feature has no "*DdmMap:" entry. A description that maps
// PaperSize, for example, drops item 8 from this list, while a failed lookup counts as no mapping
// and keeps it.
void CDdmAdpt_RequisiteFeatures::GetItemIds(std::vector<uint16_t>& ids) {
  for (const RequisiteItem& r : kRequisiteItems) {
    std::vector<std::string> map;
    if (FAILED(m_manager->GetFeatureKeywordValue(r.feature, "*DdmMap:", map)) || map.empty())
      ids.push_back(r.item);
  }
}
// Adds the row's single value, so the allowed value is the one GetItemValue reports. An unlisted
// item adds nothing and still gives true.
bool CDdmAdpt_RequisiteFeatures::GetAllowedValues(uint16_t item, std::vector<int32_t>& values) {
  for (const RequisiteItem& r : kRequisiteItems) {
    if (r.item == item) values.push_back(r.value);
  }
  return true;
}
// Builds the list afresh through the manager on each call; false means that each feature in the
// table has a mapping in the description.
bool CDdmAdpt_RequisiteFeatures::HasItems() {
  std::vector<uint16_t> ids;
  GetItemIds(ids);
  return !ids.empty();
}

}  // namespace Qvpf
