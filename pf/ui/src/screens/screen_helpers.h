// pf/ui/src/screens/screen_helpers.h - small helpers the screens share
// Texts of layout entries, texts handed to the common sheet, and the activation context of
// the module that holds the screens' code.
#pragma once

#include "qvpf/datamgr.h"
#include "win/actctx.h"
#include "win/file.h"
#include "win/isolation.h"
#include "win/module.h"
#include "win/resource.h"

#include <cstring>
#include <string>
#include <vector>

namespace Qvpf {

/// The UI string of \p name's "Name" attribute; empty when it cannot be read.
inline std::u16string ScreenNameString(IDataMgr* data, const std::string& name) {
  std::u16string libraries, text;
  uint32_t id = 0;
  if (!name.empty() && data->GetResource(name, "Name", libraries, id))
    data->LoadString(libraries, static_cast<int>(id), text);
  return text;
}

/// A terminated copy of \p text on the heap, which its receiver frees with delete[].
inline LPWSTR ScreenCopyText(const std::u16string& text) {
  auto* out = new char16_t[text.size() + 1];
  std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  return out;
}

/// The context of manifest 2 of the module holding \p address, its path read into a buffer
/// of \p pathLength characters; \p module (when given) gets the module.
/// \returns INVALID_HANDLE_VALUE when the module or its manifest cannot be had.
inline HANDLE CreateModuleActivationContext(const void* address, DWORD pathLength,
                                            HMODULE* module = nullptr) {
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(address), &self))
    return INVALID_HANDLE_VALUE;
  if (module != nullptr) *module = self;
  std::vector<WCHAR> path(pathLength + size_t{1}, 0);
  if (GetModuleFileNameW(self, path.data(), pathLength) == 0) return INVALID_HANDLE_VALUE;
  ACTCTXW context{};
  context.cbSize = sizeof(ACTCTXW);
  context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  context.lpSource = path.data();
  context.lpResourceName = MAKEINTRESOURCEW(ISOLATIONAWARE_MANIFEST_RESOURCE_ID);
  return CreateActCtxW(&context);
}

}  // namespace Qvpf
