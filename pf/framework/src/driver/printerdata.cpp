// pf/framework/src/driver/printerdata.cpp - typed printer-data values and the printer id

#include "qvpf/printerdata.h"

#include "qvpf/driverinfo.h"
#include "win/error.h"
#include "win/registry.h"
#include "win/rpc.h"
#include "win/spooler.h"

#include <algorithm>

namespace Qvpf {
namespace {

// Reads, writes and deletes a printer's values under "PrinterDriverData" or a subkey of it,
// through the spooler. Each call builds its key path first. Reads of variable size run in two
// steps: Probe learns type and size, then ReadValue fills a buffer made to fit, and the typed
// getters refuse a value of another type in between. The setters share Write and report plain
// success or failure. On top of the string calls sits the printer id, which is created and stored
// the first time it is asked for.
constexpr char16_t kPrinterDataKey[] = u"PrinterDriverData";
constexpr DWORD kLocalStringBuffer = 2048;

// Asks for the value's type and size without a buffer. A value of zero bytes (the probe
// succeeds outright) counts as missing.
bool Probe(HANDLE printer, const std::u16string& key, const std::u16string& name, DWORD& type,
           DWORD& size) {
  // Reset first, so a failed call leaves defined values for the caller.
  type = REG_NONE;
  size = 0;
  DWORD rc = GetPrinterDataExW(printer, key.c_str(), name.c_str(), &type, nullptr, 0, &size);
  return rc == ERROR_MORE_DATA && size != 0;
}

// Reads the value into \p buffer of \p size bytes; \p got is the size the spooler returned.
bool ReadValue(HANDLE printer, const std::u16string& key, const std::u16string& name, BYTE* buffer,
               DWORD size, DWORD& got) {
  DWORD type = REG_NONE;
  got = 0;
  if (GetPrinterDataExW(printer, key.c_str(), name.c_str(), &type, buffer, size, &got) !=
      ERROR_SUCCESS)
    return false;
  // Caps the reported size at the buffer's, so callers can copy or resize by got without running
  // past what was read.
  got = std::min(got, size);
  return true;
}

// Probes a value of \p wantedType and reads it into a buffer of exactly its size.
bool ReadTyped(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
               DWORD wantedType, std::vector<BYTE>& data) {
  const std::u16string key = PrinterDataKey(subKey);
  DWORD type = REG_NONE, size = 0;
  // The type is compared before any memory is allocated or data read.
  if (!Probe(printer, key, name, type, size) || type != wantedType) return false;
  data.assign(size, 0);
  DWORD got = 0;
  if (!ReadValue(printer, key, name, data.data(), size, got)) return false;
  // The value may have shrunk since the probe, so the vector is cut to what arrived. If it grew
  // instead, the read fails with ERROR_MORE_DATA and the result is false.
  data.resize(got);
  return true;
}

// The text of \p chars UTF-16 units at \p data, up to its first null.
std::u16string WideTextAt(const BYTE* data, size_t chars) {
  // Copying bytes into a string avoids reading UTF-16 through a BYTE pointer of unknown alignment.
  // Without a null, find gives npos and substr keeps the whole text.
  std::u16string text(chars, u'\0');
  std::copy_n(data, chars * 2, reinterpret_cast<BYTE*>(text.data()));
  return text.substr(0, text.find(u'\0'));
}

DWORD Write(HANDLE printer, const std::u16string& key, const std::u16string& name, DWORD type,
            const BYTE* data, DWORD size) {
  return SetPrinterDataExW(printer, key.c_str(), name.c_str(), type, data, size);
}

}  // namespace

// An empty subKey gives "PrinterDriverData"; "Sub" gives "PrinterDriverData\Sub".
std::u16string PrinterDataKey(const std::u16string& subKey) {
  return subKey.empty() ? std::u16string(kPrinterDataKey) : kPrinterDataKey + (u"\\" + subKey);
}

// Leaves text unchanged when it returns false, which covers a missing value, one of zero bytes and
// one that is not REG_SZ.
bool GetPrinterDataString(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                          std::u16string& text) {
  const std::u16string key = PrinterDataKey(subKey);
  DWORD type = REG_NONE, size = 0;
  if (!Probe(printer, key, name, type, size) || type != REG_SZ) return false;
  // Two spare bytes leave room for a null beyond the probed size.
  const DWORD bufferSize = size + 2;
  BYTE local[kLocalStringBuffer] = {};
  std::unique_ptr<BYTE[]> heap;
  BYTE* buffer = local;
  // A 2046-byte value needs 2048 and still fits the stack buffer; a 2048-byte value needs 2050 and
  // goes to the heap, which heap frees on every return.
  if (bufferSize > kLocalStringBuffer) {
    heap = std::make_unique<BYTE[]>(size_t(bufferSize) + 1);
    buffer = heap.get();
  }
  DWORD got = 0;
  if (!ReadValue(printer, key, name, buffer, bufferSize, got)) return false;
  // got counts bytes. Halving it drops an odd last byte, and the text ends there even if the
  // stored value has no null.
  text = WideTextAt(buffer, got / 2);
  return true;
}

// The list is cleared first and filled only after a successful read, so false leaves it empty.
bool GetPrinterDataMultiString(HANDLE printer, const std::u16string& subKey,
                               const std::u16string& name, std::vector<std::u16string>& list) {
  list.clear();
  std::vector<BYTE> data;
  if (!ReadTyped(printer, subKey, name, REG_MULTI_SZ, data)) return false;
  std::u16string block(data.size() / 2, u'\0');
  std::copy_n(data.data(), block.size() * 2, reinterpret_cast<BYTE*>(block.data()));
  // For the five units A, null, B, null, null: at 0 finds end 1 and adds "A", at 2 finds end 3 and
  // adds "B", at 4 finds end 4, an empty string, and stops. If the last null is missing, end
  // becomes the block size and the rest is still taken as a string.
  for (size_t at = 0; at < block.size();) {
    size_t end = std::min(block.find(u'\0', at), block.size());
    if (end == at) break;
    list.push_back(block.substr(at, end - at));
    at = end + 1;
  }
  return true;
}

// Needs no probe, as the size is fixed: a value larger than four bytes fails with ERROR_MORE_DATA.
// The caller's value is written only on success.
bool GetPrinterDataDword(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                         DWORD& value) {
  DWORD read = 0, got = 0;
  if (!ReadValue(printer, PrinterDataKey(subKey), name, reinterpret_cast<BYTE*>(&read), sizeof read,
                 got))
    return false;
  value = read;
  return true;
}

bool GetPrinterDataBinary(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                          std::vector<BYTE>& bytes) {
  bytes.clear();
  return ReadTyped(printer, subKey, name, REG_BINARY, bytes);
}

// Lets the caller supply the memory. With capacity 16 and a 40-byte value, capacity becomes 40 and
// the result is false, so the caller can allocate and ask again. On success capacity is not
// lowered to the value's size.
bool GetPrinterDataBuffer(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                          DWORD& capacity, BYTE* buffer) {
  const std::u16string key = PrinterDataKey(subKey);
  DWORD type = REG_NONE, size = 0;
  if (!Probe(printer, key, name, type, size) || type != REG_BINARY) return false;
  if (capacity < size) {
    capacity = size;
    return false;
  }
  DWORD got = 0;
  return buffer != nullptr && ReadValue(printer, key, name, buffer, size, got);
}

// Accepts a value of any type from the top key. The caller owns the returned memory, and size is
// set only when the pointer is not null.
std::unique_ptr<BYTE[]> GetPrinterDataAlloc(HANDLE printer, const std::u16string& name,
                                            DWORD& size) {
  const std::u16string key = PrinterDataKey({});
  DWORD type = REG_NONE, needed = 0;
  if (!Probe(printer, key, name, type, needed)) return nullptr;
  auto buffer = std::make_unique<BYTE[]>(needed);
  DWORD got = 0;
  if (!ReadValue(printer, key, name, buffer.get(), needed, got)) return nullptr;
  size = got;
  return buffer;
}

bool SetPrinterDataString(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                          const std::u16string& text) {
  // The size is in bytes and includes the null: "AB" is stored as 2 * 2 + 2 = 6 bytes.
  return Write(printer, PrinterDataKey(subKey), name, REG_SZ,
               reinterpret_cast<const BYTE*>(text.c_str()),
               static_cast<DWORD>(text.size() * 2 + 2)) == ERROR_SUCCESS;
}

bool SetPrinterDataMultiString(HANDLE printer, const std::u16string& subKey,
                               const std::u16string& name,
                               const std::vector<std::u16string>& list) {
  std::u16string block;
  // Each string gets its own null and the block one more: "A", "B" become five units, 10 bytes. An
  // empty string inside the list would end it early when GetPrinterDataMultiString reads it back.
  for (const auto& s : list) block.append(s).push_back(u'\0');
  block.push_back(u'\0');
  return Write(printer, PrinterDataKey(subKey), name, REG_MULTI_SZ,
               reinterpret_cast<const BYTE*>(block.data()),
               static_cast<DWORD>(block.size() * 2)) == ERROR_SUCCESS;
}

bool SetPrinterDataDword(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                         DWORD value) {
  return Write(printer, PrinterDataKey(subKey), name, REG_DWORD,
               reinterpret_cast<const BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
}

bool SetPrinterDataBinary(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                          std::vector<BYTE> bytes) {
  // An empty vector is passed as a null pointer with size 0.
  return Write(printer, PrinterDataKey(subKey), name, REG_BINARY,
               bytes.empty() ? nullptr : bytes.data(),
               static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

// Writes to the top key only, and refuses null or empty input before the spooler is called.
bool SetPrinterDataBytes(HANDLE printer, LPCWSTR name, const BYTE* data, DWORD size) {
  if (name == nullptr || data == nullptr || size == 0) return false;
  return Write(printer, kPrinterDataKey, name, REG_BINARY, data, size) == ERROR_SUCCESS;
}

bool SetPrinterDataBuffer(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                          const BYTE* data, DWORD size) {
  if (name.empty() || data == nullptr || size == 0) return false;
  return Write(printer, PrinterDataKey(subKey), name, REG_BINARY, data, size) == ERROR_SUCCESS;
}

// An empty name is refused here and never reaches the spooler.
bool DeletePrinterDataValue(HANDLE printer, const std::u16string& subKey,
                            const std::u16string& name) {
  if (name.empty()) return false;
  return DeletePrinterDataExW(printer, PrinterDataKey(subKey).c_str(), name.c_str()) ==
         ERROR_SUCCESS;
}

// Returns the stored id, or makes one of the form driver name, colon, UUID. A null id pointer is
// allowed and just makes sure that an id exists.
bool GetPrinterUniqueId(HANDLE printer, std::u16string* id) {
  std::u16string stored;
  if (GetPrinterDataString(printer, {}, kPrinterIdValue, stored)) {
    if (id != nullptr) *id = stored;
    return true;
  }
  UUID uuid{};
  if (UuidCreate(&uuid) != RPC_S_OK) return false;  // a local-only UUID is no id
  RPC_WSTR text = nullptr;
  if (UuidToStringW(&uuid, &text) != RPC_S_OK || text == nullptr) return false;
  // The text belongs to the RPC runtime, so it is copied into created before RpcStringFreeW
  // releases it.
  const std::u16string created = GetDriverName(printer) + u":" + std::u16string(text);
  RpcStringFreeW(&text);
  // An id that could not be stored is not handed out; otherwise the next call would return a
  // different one.
  if (!SetPrinterUniqueId(printer, created)) return false;
  if (id != nullptr) *id = created;
  return true;
}

bool SetPrinterUniqueId(HANDLE printer, const std::u16string& id) {
  return SetPrinterDataString(printer, {}, kPrinterIdValue, id);
}

}  // namespace Qvpf
