// pf/framework/include/qvpf/jobowner.h - the job-owner helper library and the plug-in's
// own folder
// The job-owner helper library, named by the description keyword "*DHDLL:" and installed
// beside the UI plug-in, turns the job owner and the host address into the device's
// job-control text form. A binding is made on the stack for one record fill and frees the
// library when it goes. Libraries named by descriptions or resources are loaded only by
// full path from the plug-in's folder, and only under a bare file name.
#pragma once

#include "win/module.h"
#include "win/types.h"

#include <cstdint>
#include <string>

namespace Qvpf {

class IDeviceModelMgr;

/// The UI plug-in's own module, set by its entry at load (null until then).
void SetPluginModule(HMODULE module);
HMODULE GetPluginModule();

/// Whether \p name is a file name alone: not empty, no "\", "/" or ":", no "..".
bool IsBareFileName(const std::u16string& name);

/// The full path of \p fileName in the folder of the plug-in's module file. \returns false,
/// \p path untouched, for a name that is not bare or when the module path is unknown.
bool MakePluginSiblingPath(const std::u16string& fileName, std::u16string* path);

/// Entry points of the job-owner helper library (non-zero on success). Sizes are the out
/// buffer's bytes; the library may set the value behind the last pointer.
using DHGetBJCLStringOfJobOwnerStringFromUserHostNameProc = BOOL (*)(WORD kind, WORD form,
                                                                     DWORD reserved, LPSTR out,
                                                                     WORD* size, WORD* value);
using DHGetBJCLStringOfJobOwnerFromInputWProc = BOOL (*)(WORD kind, LPCWSTR owner, WORD form,
                                                         DWORD reserved, LPSTR out, WORD* size,
                                                         WORD* value);
using DHGetBJCLStringOfHostAddressProc = BOOL (*)(LPSTR out, WORD* size, WORD* value);

/// One binding of the job-owner helper library; FreeLibrary when it goes.
struct JobOwnerHelperBinding {
  explicit JobOwnerHelperBinding(IDeviceModelMgr* manager) : manager(manager) {}
  ~JobOwnerHelperBinding();
  JobOwnerHelperBinding(const JobOwnerHelperBinding&) = delete;
  JobOwnerHelperBinding& operator=(const JobOwnerHelperBinding&) = delete;

  IDeviceModelMgr* manager;
  HMODULE module = nullptr;
  FARPROC isValidJobOwnerStringCodeAndLength = nullptr;  ///< resolved, not called
  DHGetBJCLStringOfJobOwnerFromInputWProc jobOwnerFromInput = nullptr;
  DHGetBJCLStringOfJobOwnerStringFromUserHostNameProc jobOwnerFromUserHost = nullptr;
  DHGetBJCLStringOfHostAddressProc hostAddress = nullptr;
  FARPROC nup = nullptr;  ///< resolved, not called
};

/// Loads the library named by "*DHDLL:" beside the plug-in when none is held yet and
/// resolves its entry points (missing ones stay null). \returns whether a module is held.
bool BindJobOwnerHelper(JobOwnerHelperBinding& binding);

/// The job owner in the device's form into \p out (\p capacity bytes, at most 65535), by
/// "SpecifyJobOwnerName_Admin" (else "_User"): "LoginName" from the user and host names,
/// "EnterName" from "JobOwnerName_User". The answer is terminated inside \p out.
/// \returns false, \p out empty, for any other value or a failed call.
bool GetJobOwnerBjcl(JobOwnerHelperBinding& binding, char* out, uint32_t capacity);

/// The host address in the device's form into \p out (\p capacity bytes, at most 65535),
/// terminated inside it. \returns false without the library, its entry or an answer.
bool GetHostAddressBjcl(JobOwnerHelperBinding& binding, char* out, uint32_t capacity);

}  // namespace Qvpf
