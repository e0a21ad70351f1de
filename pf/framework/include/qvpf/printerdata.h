// pf/framework/include/qvpf/printerdata.h - typed printer-data values and the printer id
// Every value lives under the printer's key "PrinterDriverData"; a non-empty sub-key
// names "PrinterDriverData\<sub-key>". Reads demand their stored type and leave the output
// untouched on failure unless said otherwise; nothing throws.
#pragma once

#include "win/types.h"

#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

/// The printer-data key of \p subKey: "PrinterDriverData" or "PrinterDriverData\<subKey>".
std::u16string PrinterDataKey(const std::u16string& subKey);

/// A REG_SZ value (REG_EXPAND_SZ and empty values count as missing); the text ends at the
/// first null or at the end of the data.
bool GetPrinterDataString(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                          std::u16string& text);
/// A REG_MULTI_SZ value; \p list is emptied first, then holds one entry per string up to
/// the first empty string or the end of the data.
bool GetPrinterDataMultiString(HANDLE printer, const std::u16string& subKey,
                               const std::u16string& name, std::vector<std::u16string>& list);
/// Reads 4 bytes of the value, whatever its stored type.
bool GetPrinterDataDword(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                         DWORD& value);
/// A non-empty REG_BINARY value; \p bytes is emptied first.
bool GetPrinterDataBinary(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                          std::vector<BYTE>& bytes);
/// A non-empty REG_BINARY value into the caller's \p buffer of \p capacity bytes. A value
/// larger than the capacity sets \p capacity to its size and gives false; otherwise the
/// capacity is left as it was.
bool GetPrinterDataBuffer(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                          DWORD& capacity, BYTE* buffer);
/// A value of any type directly under "PrinterDriverData" in a new buffer with its
/// \p size; null for a missing or empty value.
std::unique_ptr<BYTE[]> GetPrinterDataAlloc(HANDLE printer, const std::u16string& name,
                                            DWORD& size);

/// REG_SZ with its terminator.
bool SetPrinterDataString(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                          const std::u16string& text);
/// REG_MULTI_SZ: each string with its null, then one more null (an empty list: one null).
bool SetPrinterDataMultiString(HANDLE printer, const std::u16string& subKey,
                               const std::u16string& name, const std::vector<std::u16string>& list);
bool SetPrinterDataDword(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                         DWORD value);
/// REG_BINARY of the vector's size (0 for an empty vector); the vector is released.
bool SetPrinterDataBinary(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                          std::vector<BYTE> bytes);
/// REG_BINARY directly under "PrinterDriverData"; false at once for a null name, null
/// data or size 0.
bool SetPrinterDataBytes(HANDLE printer, LPCWSTR name, const BYTE* data, DWORD size);
/// REG_BINARY; false at once for an empty name, null data or size 0.
bool SetPrinterDataBuffer(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                          const BYTE* data, DWORD size);
/// False at once for an empty name.
bool DeletePrinterDataValue(HANDLE printer, const std::u16string& subKey,
                            const std::u16string& name);

/// The printer-data value that holds the printer's unique id.
inline constexpr char16_t kPrinterIdValue[] = u"PRNID";

/// The printer's unique id "<driver name>:<uuid>" from "PRNID", created and stored on
/// first use. \p id may be null when only the side effect is wanted; it is set only when
/// an id was read or stored. \returns true in those cases.
bool GetPrinterUniqueId(HANDLE printer, std::u16string* id);
/// Stores \p id as "PRNID".
bool SetPrinterUniqueId(HANDLE printer, const std::u16string& id);

}  // namespace Qvpf
