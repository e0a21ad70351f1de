// pf/framework/src/quenlib/quenlib.cpp - QuenlibDll, the loader functions and QuenlibJobInfo
// The library is outside code: its answers are taken only within the sizes the binding
// gives it, and its folder is trusted only from where a user cannot choose code for the
// spooler (a per-user value is read only outside the SYSTEM account).

#include "qvpf/quenlib.h"

#include "qvpf/codepage.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/jobinfo.h"
#include "qvpf/scrambler.h"
#include "win/crt.h"
#include "win/error.h"
#include "win/file.h"
#include "win/isolation.h"
#include "win/memory.h"
#include "win/module.h"
#include "win/registry.h"
#include "win/security.h"
#include "win/system.h"
#include "win/handle.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace Qvpf {

namespace {

// Finds an external library through a registry value, binds its entry points and describes a print
// job to it in two fixed-layout blocks. The QuenlibLoader functions wrap those entry points, check
// the binding on each call and turn the outcome into 1 or 0, or a pointer or null. QuenlibJobInfo
// runs on top of them: Prepare opens the connection and fills the blocks, Submit adds the times
// and hands them over, Release closes the connection and clears the blocks. Submit relies on a
// Prepare that returned true. ScramblePasswordText stands apart and uses no binding.
constexpr size_t kMaxPath = 260;
constexpr DWORD kMaxFolderBytes = 520;

// Every text is discarded; the library gets the same function.
void QuenlibLog(const WCHAR*) {}
void Log(const char16_t* text) { QuenlibLog(text); }

// Compares the user SID of the process token with the well-known LocalSystem SID. GetInstallDir
// uses the answer to decide whether the per-user hive is read.
bool IsSystemAccount() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  DWORD needed = 0;
  // This call has no buffer and is expected to fail; it only reports the size that the
  // variable-length SID needs.
  GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  bool system = false;
  // If the size query reported nothing, the buffer is empty, so the size is tested before the
  // buffer is read as a TOKEN_USER.
  if (needed >= sizeof(TOKEN_USER) &&
      GetTokenInformation(token, TokenUser, buffer.data(), needed, &needed))
    system = IsWellKnownSid(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid,
                            WinLocalSystemSid) != FALSE;
  CloseHandle(token);
  return system;
}

/// The folder an "InstalledPath" value names, empty when it names nothing usable.
std::u16string FolderOfValue(HKEY root, REGSAM sam) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, kQuenlibRegistryKey, 0, sam, &key) != ERROR_SUCCESS) return {};
  // The two spare bytes stay zero, so the text is terminated even when the stored value has no
  // terminator.
  BYTE data[kMaxFolderBytes + 2] = {};
  DWORD type = 0, size = kMaxFolderBytes;
  const LSTATUS rc = RegQueryValueExW(key, kQuenlibRegistryValue, nullptr, &type, data, &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return {};
  if (type != REG_SZ) {
    Log(u"RegKey::Get: entry is not REG_SZ");
    return {};
  }
  // A value that fills all 520 bytes is refused, which leaves at most 259 whole characters.
  if (size >= kMaxFolderBytes) return {};
  std::u16string path(reinterpret_cast<const char16_t*>(data), size / 2);
  // The byte count may include the terminator, so the text is cut at its first zero.
  path.resize(std::char_traits<char16_t>::length(path.c_str()));
  if (path.empty()) return {};
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return path;
  const size_t slash = path.find_last_of(u"\\/");
  if (slash == std::u16string::npos) return {};
  return path.substr(0, slash + 1);
}

// Stores the entry point even when it is null, and the result tells the constructor's chain
// whether to go on.
template <class Fn>
bool Resolve(HMODULE module, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(GetProcAddress(module, name));
  return fn != nullptr;
}

// --- Block writing ----------------------------------------------------------------------

void PutU32(BYTE* block, size_t offset, uint32_t value) { std::memcpy(block + offset, &value, 4); }

/// \p text into the UTF-16 place of \p chars characters, cut to fit on a character
/// boundary (a surrogate pair is never split), the rest of the place zero.
void PutText(BYTE* block, size_t offset, size_t chars, std::u16string_view text) {
  // Text that does not fit leaves one place for the zero: with 261 places, 300 characters are cut
  // to 260, and so are exactly 261.
  size_t n = text.size() < chars ? text.size() : chars - 1;
  // A high surrogate as the last kept unit has lost its partner, so it is dropped too.
  if (n < text.size() && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  std::memset(block + offset, 0, chars * 2);
  std::memcpy(block + offset, text.data(), n * 2);
}

/// A text field of the record as UTF-16: from the ANSI code page, or from UTF-8 through
/// the ANSI code page when the record holds UTF-8.
std::u16string FieldText(const JobInfoRecord& record, uint32_t field) {
  // Going through the ANSI code page gives both kinds of record the same character set: what the
  // code page cannot express does not reach the blocks, even from UTF-8.
  const std::string text = record.GetText(field);
  if (record.IsUtf8()) return AnsiToWide(WideToAnsi(Utf8ToWide(text)));
  return AnsiToWide(text);
}

/// Whether a line of \p text begins with the direct-send attribute.
bool HasDirectSendLine(std::string_view text) {
  static constexpr std::string_view kLine = "@PJL SET JOBATTR=\"@DESE";
  size_t at = 0;
  // A text ending in a line feed brings the position to exactly its size, where compare is still
  // valid and simply finds no match.
  while (at <= text.size()) {
    if (text.compare(at, kLine.size(), kLine) == 0) return true;
    const size_t lf = text.find('\n', at);
    if (lf == std::string_view::npos) break;
    at = lf + 1;
  }
  return false;
}

}  // namespace

// --- The binding ------------------------------------------------------------------------

QuenlibDll::QuenlibDll() {
  // Each early return leaves the signature unset, so QuenlibDll::Get turns the object down. The
  // caller learns of the failure from the object's state, as a constructor returns nothing.
  std::u16string folder;
  if (!GetInstallDir(folder)) {
    Log(u"QuenlibDll::GetInstallDir: failed");
    Log(u"QuenlibDll::QuenlibDll: failed");
    return;
  }
  if (folder.back() != u'\\' && folder.back() != u'/') folder.push_back(u'\\');
  const std::u16string path = folder + kQuenlibFileName;
  if (path.size() > kMaxPath) {
    Log(u"QuenlibDll::QuenlibDll: failed");
    return;
  }
  module = IsolationAwareLoadLibraryW(path.c_str());
  if (module == nullptr) {
    Log(u"QuenlibDll::QuenlibDll: failed");
    return;
  }
  // Each failed lookup logs its name, and the comma operator then yields false. The && chain stops
  // there, so only the first missing function is logged.
  const bool resolved =
      (Resolve(module, "Quenlib_SetLogMethodW", setLogMethod) ||
       (Log(u"QuenlibDll::QuenlibDll: GetProcAddress(SetLogMethodW) failed"), false)) &&
      (Resolve(module, "Quenlib_Init", init) ||
       (Log(u"QuenlibDll::QuenlibDll: GetProcAddress(Init) failed"), false)) &&
      (Resolve(module, "Quenlib_Uninit", uninit) ||
       (Log(u"QuenlibDll::QuenlibDll: GetProcAddress(Uninit) failed"), false)) &&
      (Resolve(module, "Quenlib_GetClientIdW", getClientId) ||
       (Log(u"QuenlibDll::QuenlibDll: GetProcAddress(GetClientIdW) failed"), false)) &&
      (Resolve(module, "Quenlib_GetJobIdW", getJobId) ||
       (Log(u"QuenlibDll::QuenlibDll: GetProcAddress(GetJobIdW) failed"), false)) &&
      (Resolve(module, "Quenlib_SetW", set) ||
       (Log(u"QuenlibDll::QuenlibDll: GetProcAddress(SetW) failed"), false)) &&
      (Resolve(module, "Quenlib_Send", send) ||
       (Log(u"QuenlibDll::QuenlibDll: GetProcAddress(Send) failed"), false));
  // A partly resolved library is unloaded at once, so a non-null module after construction means
  // that all seven functions were found.
  if (!resolved) {
    FreeLibrary(module);
    module = nullptr;
    return;
  }
  // The library gets the log function before QuenlibLoader_Init calls its init.
  setLogMethod(&QuenlibLog);
  signature = kSignature;
}

// Only unloads the library and does not close a connection. QuenlibLoader_Uninit must do that
// first, while the library's code is still mapped.
QuenlibDll::~QuenlibDll() {
  if (module != nullptr) FreeLibrary(module);
  module = nullptr;
  signature = 0;
}

// Gatekeeper of the loader functions: a null, unsigned or unloaded binding becomes null, so they
// need a single test before calling into the library.
QuenlibDll* QuenlibDll::Get(QuenlibDll* binding) {
  if (binding == nullptr || binding->signature != kSignature || binding->module == nullptr)
    return nullptr;
  return binding;
}

// The first usable folder wins: per-user before machine-wide, and in each hive the default
// registry view before the 32-bit one. A value whose path does not exist counts as unusable, and
// the search goes on.
bool QuenlibDll::GetInstallDir(std::u16string& folder) {
  const bool system = IsSystemAccount();
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    if (root == HKEY_CURRENT_USER && system) continue;
    for (REGSAM sam : {KEY_READ, KEY_READ | KEY_WOW64_32KEY}) {
      std::u16string found = FolderOfValue(root, sam);
      if (!found.empty()) {
        folder = std::move(found);
        return true;
      }
    }
  }
  return false;
}

// --- Loader functions -------------------------------------------------------------------

QuenlibDll* QuenlibLoader_Init(void*) {
  Log(u"QuenlibLoader_Init");
  auto* binding = new QuenlibDll;
  if (binding->IsBound()) binding->connection = binding->init(binding->reserved);
  // A null connection covers both a failed binding and an init that the library refused, so both
  // are cleaned up here.
  if (binding->connection == nullptr) {
    delete binding;
    Log(u"QuenlibLoader_Init failed");
    return nullptr;
  }
  return binding;
}

// Once the check passes, the binding is deleted even if the library reports a failure. The result
// describes only the library's answer, and the pointer must not be used again either way.
int QuenlibLoader_Uninit(QuenlibDll* binding) {
  Log(u"QuenlibLoader_Uninit");
  if (QuenlibDll::Get(binding) == nullptr) {
    Log(u"QuenlibLoader_Uninit failed");
    return 0;
  }
  // This has to come before the delete, which unloads the code being called.
  const BOOL ok = binding->uninit(binding->connection);
  binding->connection = nullptr;
  delete binding;
  if (!ok) Log(u"QuenlibLoader_Uninit failed");
  return ok ? 1 : 0;
}

// Hands on the library's own pointer without copying the text. Prepare copies it into m_clientId
// while the binding is still open.
const WCHAR* QuenlibLoader_GetClientId(QuenlibDll* binding) {
  Log(u"QuenlibLoader_GetClientId");
  const WCHAR* id =
      QuenlibDll::Get(binding) != nullptr ? binding->getClientId(binding->connection) : nullptr;
  if (id == nullptr) Log(u"QuenlibLoader_GetClientId failed");
  return id;
}

// The buffer must hold kQuenlibJobIdChars characters, since that size is promised to the library
// and the last place is written here.
int QuenlibLoader_GetJobId(QuenlibDll* binding, WCHAR* buffer) {
  Log(u"QuenlibLoader_GetJobId");
  if (QuenlibDll::Get(binding) == nullptr || buffer == nullptr ||
      !binding->getJobId(binding->connection, buffer, kQuenlibJobIdChars)) {
    Log(u"QuenlibLoader_GetJobId failed");
    return 0;
  }
  // Ends the text even if the library filled the whole buffer.
  buffer[kQuenlibJobIdChars - 1] = 0;
  return 1;
}

int QuenlibLoader_Set(QuenlibDll* binding, const void* record) {
  Log(u"QuenlibLoader_Set");
  if (QuenlibDll::Get(binding) == nullptr || record == nullptr ||
      !binding->set(binding->connection, record)) {
    Log(u"QuenlibLoader_Set failed");
    return 0;
  }
  return 1;
}

int QuenlibLoader_Send(QuenlibDll* binding) {
  Log(u"QuenlibLoader_Send");
  if (QuenlibDll::Get(binding) == nullptr || !binding->send(binding->connection)) {
    Log(u"QuenlibLoader_Send failed");
    return 0;
  }
  return 1;
}

// --- The job record ---------------------------------------------------------------------

uint32_t GetQuenlibJobKind(const char* jobType, const char* faxData) {
  const std::string_view type = jobType != nullptr ? jobType : "";
  if (type == "SecurePrint") return kQuenlibKindSecure;
  if (type == "SamplePrint") return kQuenlibKindSample;
  if (type == "DelayedPrint") return kQuenlibKindDelayed;
  if (type == "Form") return kQuenlibKindForm;
  if (type == "SaveToMailBox") return kQuenlibKindMailbox;
  if (type == "Fax")
    return HasDirectSendLine(faxData != nullptr ? faxData : "") ? kQuenlibKindFax
                                                                : kQuenlibKindFaxPlain;
  return kQuenlibKindOther;
}

// Seconds from now until the next occurrence of a local time packed as hour in the high byte and
// minute in the low byte. For 0x0E1E (14:30) at 15:00:10 the minute 870 is before 900, so a day is
// added: 52200 + 86400 - 54010 = 84590.
int64_t GetQuenlibDelay(uint16_t hourMinute, int64_t now) {
  std::tm local{};
  const __time64_t t = now;
  if (_localtime64_s(&local, &t) != 0) return 0;
  const int hour = hourMinute >> 8, minute = hourMinute & 0xFF;
  const int64_t midnight = now - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  int64_t target = midnight + hour * 3600 + minute * 60;
  if (hour * 60 + minute < local.tm_hour * 60 + local.tm_min) target += 86400;
  return target - now;
}

// Brings both blocks to their starting state, each with its own size in the first four bytes.
// Prepare writes only its own fields and leaves the fixed values set here as they are.
void QuenlibJobInfo::Reset() {
  std::memset(m_jobBlock, 0, sizeof m_jobBlock);
  std::memset(m_attributeBlock, 0, sizeof m_attributeBlock);
  PutU32(m_jobBlock, 0, kQuenlibJobBlockSize);
  PutU32(m_attributeBlock, 0, kQuenlibAttributeBlockSize);
  PutU32(m_attributeBlock, 1172, 2);
  PutU32(m_attributeBlock, 1176, 1);
  PutU32(m_attributeBlock, 1180, 1);
  m_clientId[0] = 0;
  m_delayedTime = 0;
  m_set = 0;
}

bool QuenlibJobInfo::Prepare(JobInfoRecord& record, IDeviceModelMgr* manager) {
  // Closing an earlier connection also resets the blocks, so nothing of the previous job remains.
  if (m_binding != nullptr) Release();
  m_binding = QuenlibLoader_Init(nullptr);
  if (m_binding == nullptr) return false;
  const WCHAR* client = QuenlibLoader_GetClientId(m_binding);
  WCHAR jobId[kQuenlibJobIdChars] = {};
  // Without both identifiers the job cannot be described, so the connection just opened is closed
  // again.
  if (client == nullptr || !QuenlibLoader_GetJobId(m_binding, jobId)) {
    Release();
    return false;
  }
  // The library's text has no stated length; the scan stops one short of the place, which leaves
  // room for the zero.
  size_t clientChars = 0;
  while (clientChars < kQuenlibClientIdChars - 1 && client[clientChars] != 0) ++clientChars;
  std::memcpy(m_clientId, client, clientChars * 2);
  m_clientId[clientChars] = 0;
  const std::u16string_view job(jobId);
  PutText(m_jobBlock, 4, kQuenlibJobIdChars, job);

  PutText(m_jobBlock, 134, 261, FieldText(record, JobInfoField::DocumentName));
  PutText(m_attributeBlock, 4, 257, FieldText(record, JobInfoField::PrinterName));
  PutText(m_attributeBlock, 1040, 65, FieldText(record, JobInfoField::UserName));
  const std::u16string port = FieldText(record, JobInfoField::PortName);
  // The port name is needed in both blocks, so it is converted once and written twice.
  PutText(m_attributeBlock, 518, 261, port);
  PutText(m_jobBlock, 968, 261, port);
  PutText(m_jobBlock, 656, 81, FieldText(record, JobInfoField::OutputMethodName));
  const char* jobType = record.GetText(JobInfoField::JobType);
  const char* faxData = record.GetText(JobInfoField::FaxData);
  // Submit reads this kind back from the block to decide whether a delay is due.
  PutU32(m_jobBlock, 952, GetQuenlibJobKind(jobType, faxData));

  const size_t idChars = clientChars + job.size();
  // The record receives "client.job" only if at least one part has text and the whole, with the
  // dot, stays within 255 characters. Otherwise Reserved10 keeps its content.
  if (idChars >= 1 && idChars <= 254) {
    const std::u16string id = std::u16string(m_clientId, clientChars) + u"." + std::u16string(job);
    record.SetWideText(JobInfoField::Reserved10, id.c_str());
  }

  std::string staple;
  // Only an explicit "Off" clears the field; without a manager, or when the option cannot be read,
  // it is 1.
  const bool noStaple = manager != nullptr &&
                        manager->GetOptionString("StapleInMenu", staple) == S_OK && staple == "Off";
  PutU32(m_jobBlock, 964, noStaple ? 0 : 1);
  int32_t delayed = 0;
  // The low 16 bits hold hour and minute in the form GetQuenlibDelay unpacks. Submit does the
  // calculation, as the delay depends on the moment of handing over.
  if (manager != nullptr && manager->GetOptionInt("DelayedPrintTime", delayed) == S_OK)
    m_delayedTime = static_cast<uint16_t>(delayed);

  if (std::string_view(jobType) == "Fax") {
    PutText(m_jobBlock, 818, 33, FieldText(record, JobInfoField::FaxLine1));
    PutText(m_jobBlock, 884, 33, FieldText(record, JobInfoField::FaxLine2));
  }
  return true;
}

void QuenlibJobInfo::Submit() {
  const int64_t now = _time64(nullptr);
  PutU32(m_jobBlock, 956, static_cast<uint32_t>(now));
  uint32_t kind = 0;
  std::memcpy(&kind, m_jobBlock + 952, 4);
  // Uses the same clock reading as the time stored above, so the two fields agree.
  if (kind == kQuenlibKindDelayed)
    PutU32(m_jobBlock, 960, static_cast<uint32_t>(GetQuenlibDelay(m_delayedTime, now)));
  // The library receives only the attribute block and reaches the job block through this address.
  // The field is eight bytes wide in 32-bit builds too, and the object must stay in place while
  // the library uses it.
  const uint64_t address = reinterpret_cast<uintptr_t>(m_jobBlock);
  std::memcpy(m_attributeBlock + 1184, &address, 8);
  m_set = QuenlibLoader_Set(m_binding, m_attributeBlock) == 1 ? 1 : 0;
}

// May be called without a binding; the blocks are reset in either case.
void QuenlibJobInfo::Release() {
  if (m_binding != nullptr) QuenlibLoader_Uninit(m_binding);
  m_binding = nullptr;
  Reset();
}

// XORs the text, then encodes it as Base64. The caller's buffer must hold 128 bytes; on failure it
// holds an empty string, as the result is copied only after both steps succeed.
int ScramblePasswordText(const char* text, char* out) {
  if (out == nullptr) return 0;
  out[0] = 0;
  if (text == nullptr) return 0;
  // 64 mixed bytes encode to 4 * 22 = 88 characters, well inside the second buffer.
  constexpr int32_t kMixed = 64, kOut = 128;
  BYTE mixed[kMixed] = {};
  BYTE encoded[kOut] = {};
  int32_t mixedLen = 0, encodedLen = 0;
  const auto len = static_cast<int32_t>(std::strlen(text));
  const bool ok =
      XorScramble(reinterpret_cast<const BYTE*>(text), len, mixed, &mixedLen, kMixed) == 0 &&
      Base64Encode(mixed, mixedLen, encoded, &encodedLen, kOut) == 0 && encodedLen < kOut;
  if (ok) {
    std::memcpy(out, encoded, static_cast<size_t>(encodedLen));
    out[encodedLen] = 0;
  }
  // Both buffers hold forms of the password. An ordinary memset before the return could be
  // optimised away; SecureZeroMemory is not.
  SecureZeroMemory(mixed, sizeof mixed);
  SecureZeroMemory(encoded, sizeof encoded);
  return ok ? 1 : 0;
}

}  // namespace Qvpf
