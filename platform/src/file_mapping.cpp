// platform/src/file_mapping.cpp - read-only file mappings and their views
// A mapping takes a copy of the file's bytes when it is made; each view is a copy of its
// range with an address of its own that lives until it is unmapped, so closing the
// mapping handle (or the file) first is allowed, as on Windows.

#include "kernel_object.h"
#include "win/error.h"
#include "win/file.h"
#include "win/mapping.h"

#include "host/host.h"

#include <map>
#include <mutex>
#include <new>
#include <vector>

namespace qv {
namespace {

// Serves the Win32 file mapping calls by copying: creating a mapping reads the file into a shared
// buffer, and mapping a view copies a range of that buffer again. One process-wide table, guarded
// by its lock, holds names weakly and owns the views by address. A view therefore needs no handle
// to stay valid; unmapping it or a reset frees it. View offsets must be multiples of this
// constant: 65536 passes, 4096 does not.
constexpr uint64_t kMapGranularity = 65536;

struct MappingBytes {
  std::vector<BYTE> bytes;
};

class MappingObject final : public KernelObject {
 public:
  explicit MappingObject(std::shared_ptr<MappingBytes> bytes) : m_bytes(std::move(bytes)) {}
  const std::shared_ptr<MappingBytes>& bytes() const { return m_bytes; }

 private:
  std::shared_ptr<MappingBytes> m_bytes;
};

struct MappingTable {
  std::mutex lock;
  // A weak pointer does not keep a mapping alive. A name whose mapping is gone fails to lock, and
  // CreateFileMappingW then reads the file anew and replaces the entry.
  std::map<std::u16string, std::weak_ptr<MappingObject>> named;
  // Keyed by the vector's first byte, which is the address the caller holds; moving the unique_ptr
  // into the map leaves that address unchanged.
  std::map<const void*, std::unique_ptr<std::vector<BYTE>>> views;
};

MappingTable& mappings() {
  // Built on first use and never destroyed, so it is ready for the reset registration during
  // static initialisation and still there while other statics are torn down.
  static auto* t = new MappingTable;
  return *t;
}

// A reset frees the views too, so addresses handed out before it must not be used afterwards.
const bool kMappingResetRegistered = host::registerReset([] {
  auto& t = mappings();
  std::lock_guard<std::mutex> g(t.lock);
  t.named.clear();
  t.views.clear();
});

// The whole file, read from its start; the file position is put back afterwards.
bool readWholeFile(HANDLE file, std::vector<BYTE>& out) {
  LARGE_INTEGER size{}, zero{}, was{};
  if (!GetFileSizeEx(file, &size)) return false;
  if (!SetFilePointerEx(file, zero, &was, FILE_CURRENT)) return false;
  if (!SetFilePointerEx(file, zero, nullptr, FILE_BEGIN)) return false;
  out.resize(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  // The count must equal the whole size: a short read, or a size that the 32-bit count cannot
  // hold, is a failure.
  bool ok = ReadFile(file, out.data(), static_cast<DWORD>(out.size()), &read, nullptr) &&
            read == out.size();
  // Putting the position back comes before the error is set, so that this call cannot overwrite
  // ERROR_READ_FAULT.
  SetFilePointerEx(file, was, nullptr, FILE_BEGIN);
  if (!ok) SetLastError(ERROR_READ_FAULT);
  return ok;
}

}  // namespace
}  // namespace qv

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name) {
  using namespace qv;
  if (file == nullptr || file == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (protect != PAGE_READONLY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& t = mappings();
  std::u16string key = name != nullptr ? std::u16string(name) : std::u16string();
  // An empty name counts as no name. A live mapping of the same name is returned under a new
  // handle with the bytes and size it already has; the file passed here is then not read.
  if (!key.empty()) {
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.named.find(key);
    if (it != t.named.end()) {
      if (auto existing = it->second.lock()) {
        HANDLE h = insertHandle(existing);
        SetLastError(ERROR_ALREADY_EXISTS);
        return h;
      }
    }
  }
  // Read access is checked before anything is read.
  if (!ReadFile(file, nullptr, 0, nullptr, nullptr)) return nullptr;
  auto bytes = std::make_shared<MappingBytes>();
  try {
    if (!readWholeFile(file, bytes->bytes)) return nullptr;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // High 1 and low 0 ask for 4294967296 bytes. Zero in both means the whole file, which must not
  // be empty.
  uint64_t wanted = (uint64_t(maximumSizeHigh) << 32) | maximumSizeLow;
  if (wanted == 0 && bytes->bytes.empty()) {
    SetLastError(ERROR_FILE_INVALID);
    return nullptr;
  }
  if (wanted > bytes->bytes.size()) {
    // Growing the file needs write access, which a read-only mapping never has.
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // A smaller size cuts the copy: asking for 40 of a 100-byte file leaves 40 bytes for views.
  if (wanted != 0) bytes->bytes.resize(static_cast<size_t>(wanted));
  auto object = std::make_shared<MappingObject>(std::move(bytes));
  if (!key.empty()) {
    std::lock_guard<std::mutex> g(t.lock);
    t.named[key] = object;
  }
  HANDLE h = insertHandle(object);
  SetLastError(0);
  return h;
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                     SIZE_T bytes) {
  using namespace qv;
  auto object = findHandleAs<MappingObject>(mapping);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (access != FILE_MAP_READ) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  uint64_t offset = (uint64_t(offsetHigh) << 32) | offsetLow;
  if (offset % kMapGranularity != 0) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  const auto& data = object->bytes();
  uint64_t size = data->bytes.size();
  // Testing the offset first keeps the subtraction from wrapping. With 100000 bytes and offset
  // 65536, at most 34464 may be asked for, and a request of zero means exactly those 34464. A view
  // thus has at least one byte and an address of its own.
  if (offset >= size || bytes > size - offset) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  if (bytes == 0) bytes = static_cast<SIZE_T>(size - offset);
  std::unique_ptr<std::vector<BYTE>> view;
  try {
    auto from = data->bytes.begin() + static_cast<ptrdiff_t>(offset);
    view = std::make_unique<std::vector<BYTE>>(from, from + static_cast<ptrdiff_t>(bytes));
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  BYTE* address = view->data();
  auto& t = mappings();
  std::lock_guard<std::mutex> g(t.lock);
  t.views[address] = std::move(view);
  return address;
}

BOOL UnmapViewOfFile(LPCVOID address) {
  using namespace qv;
  auto& t = mappings();
  std::unique_ptr<std::vector<BYTE>> released;  // freed after the lock is left
  std::lock_guard<std::mutex> g(t.lock);
  // The key must be the address MapViewOfFile returned; an address further inside a view is not
  // found.
  auto it = t.views.find(address);
  if (it == t.views.end()) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  released = std::move(it->second);
  t.views.erase(it);
  return TRUE;
}
