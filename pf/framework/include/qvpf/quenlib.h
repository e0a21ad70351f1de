// pf/framework/include/qvpf/quenlib.h - the job-management library binding and its job record
// The companion application's library "Quenlib64.dll" is found through the registry,
// loaded at run time and given one record per job: a job block and an attribute block in
// the library's layout (little-endian integers, UTF-16 texts with terminator). Both
// plug-ins link this one copy. Nothing here is shown to the user or logged: the library
// and this binding log through a function that discards every text.
#pragma once

#include "win/types.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace Qvpf {

class IDeviceModelMgr;
class JobInfoRecord;

/// The registry place of the library's folder (below HKCU and HKLM).
inline constexpr char16_t kQuenlibRegistryKey[] = u"SOFTWARE\\Tarvenic\\Pellisk";
inline constexpr char16_t kQuenlibRegistryValue[] = u"InstalledPath";
inline constexpr char16_t kQuenlibFileName[] = u"Quenlib64.dll";

/// Sizes of the library's two blocks and their texts (characters with the terminator).
inline constexpr uint32_t kQuenlibJobBlockSize = 1620;
inline constexpr uint32_t kQuenlibAttributeBlockSize = 1192;
inline constexpr uint32_t kQuenlibClientIdChars = 63;
inline constexpr uint32_t kQuenlibJobIdChars = 65;

/// Job kinds of the job block.
enum QuenlibJobKind : uint32_t {
  kQuenlibKindOther = 0,
  kQuenlibKindFaxPlain = 1,
  kQuenlibKindSecure = 2,
  kQuenlibKindSample = 3,
  kQuenlibKindDelayed = 4,
  kQuenlibKindFax = 5,
  kQuenlibKindForm = 7,
  kQuenlibKindMailbox = 8,
};

/// A bound library with an open connection.
struct QuenlibDll {
  using SetLogMethodFn = void (*)(void (*)(const WCHAR*));
  using InitFn = void* (*)(DWORD);
  using UninitFn = BOOL (*)(void*);
  using GetClientIdFn = const WCHAR* (*)(void*);
  using GetJobIdFn = BOOL (*)(void*, WCHAR*, int);
  using SetFn = BOOL (*)(void*, const void*);
  using SendFn = BOOL (*)(void*);

  static constexpr uint32_t kSignature = 88;

  /// Binds the library: folder, load, the seven exports, the log method. On failure the
  /// module is freed and IsBound() is false.
  QuenlibDll();
  QuenlibDll(const QuenlibDll&) = delete;
  QuenlibDll& operator=(const QuenlibDll&) = delete;
  ~QuenlibDll();

  /// \p binding when it is non-null, signed and holds a module; else null.
  static QuenlibDll* Get(QuenlibDll* binding);
  /// The library's folder from the registry: HKCU (not for SYSTEM) then HKLM, each with
  /// KEY_READ and then KEY_READ | KEY_WOW64_32KEY. A REG_SZ value, non-empty and below
  /// 520 bytes, naming an existing file (its folder is taken) or folder. \returns false
  /// when none does.
  static bool GetInstallDir(std::u16string& folder);

  bool IsBound() const { return module != nullptr; }

  uint32_t signature = 0;
  uint32_t reserved = 0;
  HMODULE module = nullptr;
  SetLogMethodFn setLogMethod = nullptr;
  InitFn init = nullptr;
  UninitFn uninit = nullptr;
  GetClientIdFn getClientId = nullptr;
  GetJobIdFn getJobId = nullptr;
  SetFn set = nullptr;
  SendFn send = nullptr;
  void* connection = nullptr;
};

/// Binds the library and opens a connection (\p reserved is not used). \returns the
/// binding, null when either fails.
QuenlibDll* QuenlibLoader_Init(void* reserved);
/// Closes the connection and frees the binding (gone in every case). \returns 1 when the
/// library reported success, else 0.
int QuenlibLoader_Uninit(QuenlibDll* binding);
/// The client id (the library's text), null on failure.
const WCHAR* QuenlibLoader_GetClientId(QuenlibDll* binding);
/// The job id into \p buffer of kQuenlibJobIdChars characters. \returns 1 on success.
int QuenlibLoader_GetJobId(QuenlibDll* binding, WCHAR* buffer);
/// Hands the attribute block \p record to the library. \returns 1 when it took it.
int QuenlibLoader_Set(QuenlibDll* binding, const void* record);
/// \returns 1 when the library sent the job.
int QuenlibLoader_Send(QuenlibDll* binding);

/// The job kind of job type \p jobType; a "Fax" job is kFaxPlain unless a line of
/// \p faxData begins with "@PJL SET JOBATTR=" + '"' + "@DESE".
uint32_t GetQuenlibJobKind(const char* jobType, const char* faxData);
/// Seconds from \p now (seconds since 1970, UTC) to the next local \p hourMinute (hour x
/// 256 + minute) of today, or of tomorrow when that minute of the day is already past;
/// a target within the current minute gives a small negative delay.
int64_t GetQuenlibDelay(uint16_t hourMinute, int64_t now);

/// One job's record for the library.
class QuenlibJobInfo {
 public:
  QuenlibJobInfo() { Reset(); }
  QuenlibJobInfo(const QuenlibJobInfo&) = delete;
  QuenlibJobInfo& operator=(const QuenlibJobInfo&) = delete;
  ~QuenlibJobInfo() { Release(); }

  /// Both blocks zeroed with their sizes and constants; client id, delayed-print time
  /// and set flag cleared. The binding is kept.
  void Reset();
  /// Binds, fetches the client and job ids and fills the blocks from \p record (field 10
  /// of \p record gets client id "." job id). \returns false, binding released, when the
  /// library or an id is not available.
  bool Prepare(JobInfoRecord& record, IDeviceModelMgr* manager);
  /// Submit time, delay of a delayed print, the job block's address, then the record to
  /// the library; the set flag tells whether it took it.
  void Submit();
  /// Closes the binding when one is held and resets the record.
  void Release();

  QuenlibDll* GetBinding() const { return m_binding; }
  bool IsSet() const { return m_set != 0; }
  const WCHAR* GetClientId() const { return m_clientId; }
  uint16_t GetDelayedTime() const { return m_delayedTime; }
  const BYTE* GetJobBlock() const { return m_jobBlock; }
  const BYTE* GetAttributeBlock() const { return m_attributeBlock; }

 private:
  WCHAR m_clientId[kQuenlibClientIdChars] = {};
  uint8_t m_set = 0;
  uint16_t m_delayedTime = 0;
  QuenlibDll* m_binding = nullptr;
  alignas(8) BYTE m_jobBlock[kQuenlibJobBlockSize] = {};
  alignas(8) BYTE m_attributeBlock[kQuenlibAttributeBlockSize] = {};
};

/// \p text scrambled (XorScramble into 64 bytes) and Base64-encoded into \p out of 128
/// characters, terminated. \returns 1, or 0 when a step fails (\p out then empty).
int ScramblePasswordText(const char* text, char* out);

}  // namespace Qvpf
