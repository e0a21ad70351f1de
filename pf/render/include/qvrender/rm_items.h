// pf/render/include/qvrender/rm_items.h - the render module's device-data item store
// Every device value of a job is an item: a 16-bit id with a type code. A read is answered,
// in this order, by the render context's override list, the PDEV object's DEVMODE-mapped
// manager, the built-in defaults of the device model (item_tables.cpp) and a zero of the
// item's type; applicability rules then zero items that have no meaning under the current
// value of items 270, 271 and 293. Results are kItemOk or kItemFailed.
#pragma once

#include "win/types.h"

#include <cstddef>

namespace Qvpf {

struct RenderPDev;

/// Item type codes; the width in a value buffer follows from the code.
enum ItemTypeCode : WORD {
  kItemType32 = 1,  ///< 32-bit value; in the flag ranges one bit of a flag word
  kItemTypeInt16 = 2,
  kItemTypeUInt16 = 3,
  kItemTypeInt32 = 4,
  kItemTypeUInt32 = 5,
  kItemTypeText = 6,  ///< a pointer to a NUL-terminated UTF-16 string
  kItemTypeUInt8 = 8,
  kItemTypeBinary = 9,
  kItemTypeLong = 10,
};

inline constexpr int kItemOk = 0;
inline constexpr int kItemFailed = 16;
/// What ItemGetValueOrDefault answers when it has no value.
inline constexpr ULONG_PTR kItemNoValue = 0xFFFFFFFFu;

/// The width a type code takes in a value buffer: 4 for 1, 4, 5, 10; 2 for 2, 3; 8 (the
/// pointer, or a block given by its length) for 6, 9; 1 for 8; 0 for any other code.
DWORD ItemTypeWidth(WORD type);

/// Whether \p id lies in one of the flag ranges (1281-1376, 2305-2560, 4097-4160,
/// 4609-4640).
bool ItemIsFlag(WORD id);

/// What the built-in tables hold for one id.
struct ItemInfo {
  WORD id = 0;
  WORD storedType = 0;
  WORD type = 0;                       ///< the reported type, else the stored one
  DWORD width = 0;                     ///< ItemTypeWidth(type)
  WORD maxLength = 0;                  ///< bytes, text and binary items
  WORD kind = 0;                       ///< default block kind 0, 1 or 2
  size_t offset = 0;                   ///< offset of the default inside its block
  const BYTE* defaultValue = nullptr;  ///< in the block of the context's model
};

/// Looks \p id up in the range table: only the first row whose range holds the id is
/// searched. The default lives in block A or B (kind 0), C (kind 1), D or E (kind 2) by
/// the colour device code of \p pdev (1: the black-and-white model; null: colour).
/// \returns false for an unknown id or one whose type is not 1-6, 8, 9 or 10.
bool ItemFindDescriptor(const RenderPDev* pdev, WORD id, ItemInfo* info);

/// Reads item \p id. When \p type and \p length are both non-zero on entry they decide
/// the read; otherwise the descriptor's reported type and width do (an unknown id: type
/// 3) and are written back. Numbers are written into \p value (at most \p length bytes,
/// little-endian), texts as a pointer that stays owned by the manager or the store and
/// is never null, binary items as zero bytes; a text read of an item whose built-in
/// default is a number fails unless the manager gives the text (the buffer then points
/// at the empty text). \returns kItemOk or kItemFailed.
int ItemRead(WORD id, const RenderPDev* pdev, WORD* type, DWORD* length, void* value);

/// The item's value widened to a machine word (a text's pointer); 0 when the read fails
/// or \p type is not 1, 2, 3, 4, 5, 6 or 8. Type 6 always reads a text (the caller's type
/// decides, not the descriptor's), so the answer is a string pointer or 0.
ULONG_PTR ItemGetValue(const RenderPDev* pdev, WORD id, WORD type);

/// As ItemGetValue, with \p length as the read's length, but kItemNoValue when the item
/// cannot be read or its applicability cannot be decided; an item that is not applicable
/// answers its not-applicable value (ItemNotApplicableValue).
ULONG_PTR ItemGetValueOrDefault(const RenderPDev* pdev, WORD id, WORD type, DWORD length);

/// Type 1, 2 and 3 reads of 4, 2 and 2 bytes; 0 when the read fails.
DWORD ItemGetDword(const RenderPDev* pdev, WORD id);
SHORT ItemGetInt16(const RenderPDev* pdev, WORD id);
WORD ItemGetUInt16(const RenderPDev* pdev, WORD id);
/// Item 6 (the DEVMODE field bits) read as type 5.
DWORD ItemGetFlags6(const RenderPDev* pdev);

/// Writes \p value through the manager. Text and binary items are not written (kItemOk);
/// an unknown id, no manager or a refused write gives kItemFailed. The override list is
/// not updated.
int ItemWrite(WORD id, const RenderPDev* pdev, const DWORD* value);

/// Resets the override list to its initial contents and clears job flag 0x1000; with
/// \p capture, reads every listed item, keeps the values and sets the flag again.
void ItemSnapshotLoad(RenderPDev* pdev, bool capture);

/// Step 6 of a read: the built-in default of \p info into \p value, at most \p length
/// bytes (\p type the read's type). Refused (kItemFailed) without a buffer or a type, for
/// ids 14 and 392-403, for flag items and for 311 while the defaults of 309 and 310
/// differ. A text answers a pointer to its default and a length of twice its characters
/// plus 2.
int ItemCopyBuiltinDefault(const RenderPDev* pdev, const ItemInfo& info, WORD type, DWORD* length,
                           void* value);

/// The last resort: item 270 reads 1, items 29244 and 29245 read 10000, every other item
/// zero of its type; kItemFailed for a type without a zero (text, binary, unknown).
int ItemFallbackValue(WORD id, WORD type, DWORD* length, void* value);

/// Applicability of \p id: 1 applicable, 0 not applicable, -1 when the controlling item
/// cannot be read.
int ItemCheckApplicable(const RenderPDev* pdev, WORD id);

/// Step 9 of a read: the fall-back replaces the value when \p id is not applicable or its
/// controlling item cannot be read. \returns kItemOk, or the fall-back's result.
int ItemApplyRules(const RenderPDev* pdev, WORD id, WORD type, DWORD* length, void* value);

/// The value ItemGetValueOrDefault gives an item that is not applicable (written into
/// \p value: zero of the item's width, a null pointer for 1832 and 1833). \returns it.
ULONG_PTR ItemNotApplicableValue(WORD id, void* value);

/// The process-wide empty text.
const WCHAR* ItemEmptyText();

/// "*RMColorDevice:" "BW" 1, "COLOR" 2, "COLORONLY" 18 into \p out. \returns 0, or 1
/// (\p out untouched) when the key is missing or holds another value.
int RmGetColorDeviceCode(const RenderPDev* pdev, BYTE* out);
/// "*RMDeviceMode:" "PRINTER" 0, "DIRECTFAX" 1, "PRINTER_MN" 2, "MF_MN" 3. 0 or 1.
int RmGetDeviceMode(const RenderPDev* pdev, BYTE* out);

/// Library kinds of RmGetLibraryFileName.
inline constexpr int kRmLibraryKelm = 1;
inline constexpr int kRmLibraryKelmIF = 4;
inline constexpr int kRmLibraryMMR = 5;
/// The file name of a helper library ("*RMKelmDLL:", "*RMKelmIFDLL:", "*RMMMRDLL:") as
/// a new GlobalAlloc copy in UTF-16 (free it with GlobalFree). \returns 0, or 1 for
/// another kind, a missing key or a failed conversion.
int RmGetLibraryFileName(const RenderPDev* pdev, int kind, LPWSTR* out);

/// The running system is version 5.1 or later.
bool RmIsWindowsXPOrLater();

}  // namespace Qvpf
