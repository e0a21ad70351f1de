// pf/ui/include/qvui/entry/dfaxproxy.h - the direct-fax library of the device's software set
// The description's "*DFaxDLL:" names a library in the UI plug-in's folder that shows the
// fax destinations dialog and the phone book. CDFaxHandlerProxy loads it, resolves its
// seven entry points by name and wraps each use; every missing piece (module path,
// keyword, library, entry point, help file, location) makes an operation answer 0.
#pragma once

#include "win/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Qvpf {

class CSystemUIInfo;
class IDataMgr;

/// The fax information record the library fills, laid out as the library lays it out.
struct DFaxInfoRecord {
  uint32_t value;
  BYTE flags[4];      ///< bytes 4 to 6; byte 7 is not kept
  const WCHAR* list;  ///< multi-string, closed by an empty string
  const WCHAR* texts[7];
};
#if UINTPTR_MAX > 0xFFFFFFFFu
static_assert(sizeof(DFaxInfoRecord) == 72, "the library's 72-byte record");
#endif

/// The caller's copy of a record: a block holding the record and its strings.
struct DFaxPackedSlot {
  BYTE* block = nullptr;
  uint32_t allocated = 0;  ///< set while the block is owned here
  uint32_t size = 0;       ///< the block's bytes
};

/// The size of the job calls' buffer in bytes.
inline constexpr uint32_t kDFaxBufferSize = 25712;

/// The device-address callback the library may call: \p hasAddress 1 and the address in
/// \p buffer (at most 256 bytes with its terminator), or 0 on a local port.
BOOL GdpAddressCallback(WORD* hasAddress, char* buffer);

/// The size of the packed copy of \p record.
size_t PackedDFaxInfoSize(const DFaxInfoRecord& record);
/// \p record and its strings into \p block of \p size bytes, the copy's pointers into the
/// block. A string that would pass \p size stops the copy. \returns the bytes written.
size_t PackDFaxInfo(const DFaxInfoRecord& record, BYTE* block, size_t size);

class CDFaxHandlerProxy {
 public:
  /// Binds at once; \p info and \p data are not owned.
  CDFaxHandlerProxy(CSystemUIInfo* info, IDataMgr* data);
  CDFaxHandlerProxy(const CDFaxHandlerProxy&) = delete;
  CDFaxHandlerProxy& operator=(const CDFaxHandlerProxy&) = delete;
  virtual ~CDFaxHandlerProxy();

  bool IsBound() const { return m_binding.bound != 0; }
  /// \returns uiPhonebook's result, 0 when anything fails.
  int32_t OpenPhonebook(HWND owner);
  /// The phone book for \p owner, as OpenPhonebook.
  int32_t ShowPhonebook(HWND owner) { return OpenPhonebook(owner); }
  /// The job calls. \returns the library's result (0 unbound or when a precondition
  /// fails); 0 from the library sets \p cancelled, 1 copies its answer into \p answer.
  int32_t StartFaxJob(HWND owner, std::string& answer, bool& cancelled);
  int32_t StartFaxJobEx(HWND owner, std::string& answer, DFaxPackedSlot& packed, bool& cancelled);
  int32_t StartFaxJobAio(HWND owner, std::string& answer, bool& cancelled);
  /// Registers the device-address callback for this proxy's data manager. \returns the
  /// library's answer, 0 without the entry point.
  int32_t SetupCallback();
  /// The strings of the packed copy's multi-string. \returns false when it holds none.
  static bool SplitMultiString(const BYTE* packed, std::vector<std::u16string>& texts);

  /// The option flags of StartDocFax from the settings.
  uint32_t GetOptionFlags();
  /// StartDocFaxEx's flags: also 0x4, and 0x8 when the default paper size is "Letter".
  uint32_t GetOptionFlagsEx();
  /// The phone book's location, after the folder was made and registered; empty on failure.
  std::u16string GetPhonebookLocation();
  /// The address book's location; empty without the string or the model name.
  std::u16string GetAddressBookLocation();

 private:
  using SetHelpFaxFn = int32_t (*)(const WCHAR*);
  using PhonebookFn = int32_t (*)(HWND, const WCHAR*);
  using StartDocFaxFn = int32_t (*)(int32_t, HWND, BYTE*, uint32_t);
  using StartDocFaxExFn = int32_t (*)(int32_t, HWND, BYTE*, uint32_t, HANDLE, DFaxInfoRecord*);
  using StartDocFaxAioFn = int32_t (*)(int32_t, HWND, BYTE*);
  using FreeFn = int32_t (*)(DFaxInfoRecord*);
  using CallbackFn = BOOL (*)(WORD*, char*);
  using SetupCallbackFn = int32_t (*)(CallbackFn);

  struct Binding {
    HMODULE module = nullptr;
    uint32_t bound = 0;
    SetHelpFaxFn setHelpFax = nullptr;
    PhonebookFn uiPhonebook = nullptr;
    StartDocFaxFn startDocFax = nullptr;
    StartDocFaxExFn startDocFaxEx = nullptr;
    StartDocFaxAioFn startDocFaxAio = nullptr;
    FreeFn freeAllocatedMemory = nullptr;
    SetupCallbackFn setupCallback = nullptr;
  };

  void Bind();
  bool GiveHelpFile();
  bool IsTolvar();
  /// The library's answer in \p buffer as narrow text, terminated at its last byte.
  static void TakeAnswer(std::vector<BYTE>& buffer, std::string& answer);
  static std::vector<BYTE> JobBuffer(const std::u16string& location);

  CSystemUIInfo* m_info;
  IDataMgr* m_data;
  Binding m_binding;
};

}  // namespace Qvpf
