// pf/ui/src/docevent/jobinfofile.cpp - writing the job-information file

#include "qvui/docevent/jobinfofile.h"

#include "win/com.h"
#include "win/file.h"
#include "win/module.h"
#include "win/security.h"
#include "win/sync.h"
#include "win/system.h"
#include "win/wbemcli.h"

#include <vector>

namespace Qvpf {

namespace {

/// The current user's SID from the process token; empty when it cannot be read.
std::vector<BYTE> CurrentUserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD needed = 0;
  // This call is expected to fail; it only reports the buffer size needed.
  GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  std::vector<BYTE> sid;
  if (needed >= sizeof(TOKEN_USER) &&
      GetTokenInformation(token, TokenUser, info.data(), needed, &needed)) {
    PSID user = reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid;
    if (user != nullptr && IsValidSid(user)) {
      const auto* b = static_cast<const BYTE*>(user);
      // The SID lies inside info, which is freed on return, so its bytes are copied out.
      sid.assign(b, b + GetLengthSid(user));
    }
  }
  CloseHandle(token);
  return sid;
}

}  // namespace

// Writes the data to a new file that only the current user may open. True means every byte was
// written and the file closed; after a failed write or close the file is deleted, so no partial
// one stays behind. Null data is accepted only with size 0.
bool WriteOwnerOnlyFile(const std::u16string& path, uint32_t size, const BYTE* data) {
  if (data == nullptr && size != 0) return false;
  std::vector<BYTE> sid = CurrentUserSid();
  // Without a SID no restricted list can be built, so no file is written at all.
  if (sid.empty()) return false;
  // Room for the list header, one entry's 8 bytes of header and access mask, the SID and 4 spare
  // bytes. A SID with five subauthorities has 28 bytes, which gives 8 + 8 + 28 + 4 = 48.
  std::vector<BYTE> aclBytes(sizeof(ACL) + 8 + sid.size() + 4);
  auto* acl = reinterpret_cast<PACL>(aclBytes.data());
  SECURITY_DESCRIPTOR sd{};
  // The list's single entry grants the user full access; everyone without an entry gets none. The
  // descriptor only points at the list, so aclBytes has to live until CreateFileW has run.
  if (!InitializeAcl(acl, static_cast<DWORD>(aclBytes.size()), ACL_REVISION) ||
      !AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid.data()) ||
      !InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE))
    return false;
  SECURITY_ATTRIBUTES security{sizeof security, &sd, FALSE};
  // A file left under this name could carry other rights: only a new file is written.
  DeleteFileW(path.c_str());
  // CREATE_NEW fails if the name has come back since the deletion, and share mode 0 keeps others
  // from opening the file during the write.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, &security, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = size == 0 || (WriteFile(file, data, size, &written, nullptr) && written == size);
  // Closed before any deletion: the handle shares nothing, so DeleteFileW would fail while it is
  // open.
  const bool closed = CloseHandle(file) != FALSE;
  if (ok && closed) return true;
  DeleteFileW(path.c_str());
  return false;
}

// Needs a thread whose COM mode is still open or multithreaded: on a single-threaded apartment
// CoInitializeEx fails and the query ends there. Each later step runs only if the one before
// succeeded, and the interface pointers start null so the cleanup can tell which were obtained.
void WmiServerFeatureQuery(ServerFeatureResult* result) {
  result->found = false;
  result->hr = 1;
  HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (FAILED(hr)) {
    result->hr = hr;
    return;
  }
  IWbemLocator* locator = nullptr;
  IWbemServices* services = nullptr;
  IEnumWbemClassObject* objects = nullptr;
  hr = CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                        reinterpret_cast<void**>(&locator));
  if (SUCCEEDED(hr)) {
    BSTR space = SysAllocString(u"ROOT\\CIMV2");
    hr = space != nullptr ? locator->ConnectServer(space, nullptr, nullptr, nullptr, 0, nullptr,
                                                   nullptr, &services)
                          : E_OUTOFMEMORY;
    SysFreeString(space);
  }
  if (SUCCEEDED(hr))
    hr = CoSetProxyBlanket(services, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                           RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
  if (SUCCEEDED(hr)) {
    BSTR language = SysAllocString(u"WQL");
    BSTR query = SysAllocString(u"SELECT * FROM Win32_ServerFeature WHERE ID=130");
    hr = language != nullptr && query != nullptr
             ? services->ExecQuery(language, query,
                                   WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                   &objects)
             : E_OUTOFMEMORY;
    SysFreeString(language);
    SysFreeString(query);
  }
  if (SUCCEEDED(hr) && objects != nullptr) {
    IWbemClassObject* object = nullptr;
    ULONG returned = 0;
    // ExecQuery returns before the results are in, so an error in the query may show only here and
    // is carried into hr. An empty result is no failure: returned stays 0, hr stays a success code
    // and found stays false.
    const HRESULT next = objects->Next(WBEM_INFINITE, 1, &object, &returned);
    if (FAILED(next))
      hr = next;
    else if (returned == 1)
      result->found = true;
    if (object != nullptr) object->Release();
  }
  // All interfaces have to be released before CoUninitialize() shuts COM down for this thread.
  if (objects != nullptr) objects->Release();
  if (services != nullptr) services->Release();
  if (locator != nullptr) locator->Release();
  CoUninitialize();
  result->hr = hr;
}

namespace {

/// The answer shared by the waiting thread and the worker: whoever lets go last frees it.
struct SharedServerFeatureResult {
  ServerFeatureResult result;
  // Starts at two, one for the waiter and one for the worker, so neither has to add a reference
  // after the thread is running.
  LONG refs = 2;
  HMODULE module = nullptr;  ///< the worker's reference on its code
};

void Release(SharedServerFeatureResult* shared) {
  if (InterlockedDecrement(&shared->refs) == 0) delete shared;
}

DWORD ServerFeatureThread(LPVOID parameter) {
  auto* shared = static_cast<SharedServerFeatureResult*>(parameter);
  WmiServerFeatureQuery(&shared->result);
  // The worker may outlive its waiter: it lets go of its code as it ends.
  HMODULE module = shared->module;
  Release(shared);
  // Freeing the module and ending the thread has to be one call: after a plain FreeLibrary the
  // code to return to could already be unloaded.
  if (module != nullptr) FreeLibraryAndExitThread(module, 0);
  return 0;
}

}  // namespace

// Runs the query on a thread of its own, which bounds the wait and leaves the caller's COM mode
// alone. On timeout it returns E_FAIL with found false, and the worker goes on with the shared
// structure.
HRESULT RunServerFeatureQuery(bool* found) {
  if (found != nullptr) *found = false;
  auto* shared = new SharedServerFeatureResult;
  // Takes a reference on the module holding the thread's code, so it stays loaded if the worker
  // outlasts the wait. If that fails, the worker simply returns.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<LPCWSTR>(&ServerFeatureThread), &shared->module))
    shared->module = nullptr;
  HANDLE thread = CreateThread(nullptr, 0, ServerFeatureThread, shared, 0, nullptr);
  // No worker exists to give up its share, so both the module reference and the structure are
  // freed directly.
  if (thread == nullptr) {
    if (shared->module != nullptr) FreeLibrary(shared->module);
    delete shared;
    return E_FAIL;
  }
  HRESULT hr = E_FAIL;  // no answer in time counts as failed
  // The result is read only once the thread has ended; after a timeout the worker may still be
  // writing it.
  if (WaitForSingleObject(thread, kServerFeatureWaitMs) == WAIT_OBJECT_0) {
    hr = shared->result.hr;
    if (found != nullptr) *found = shared->result.found;
  }
  // Closing the handle does not stop the worker, which frees the structure itself if it finishes
  // last.
  CloseHandle(thread);
  Release(shared);
  return hr;
}

}  // namespace Qvpf
