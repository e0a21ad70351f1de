// platform/src/comctl/comctl32.cpp - "comctl32.dll" in the module table: the entry points
// the system binds at run time by name (LoadIconWithScaleDown)

#include "win/commctrl.h"

#include "gdi/gdi_objects.h"
#include "module/builtin_modules.h"
#include "win/error.h"
#include "win/resource.h"

HRESULT LoadIconWithScaleDown(HINSTANCE hinst, PCWSTR pszName, int cx, int cy, HICON* phico) {
  if (phico == nullptr) return E_POINTER;
  *phico = nullptr;
  if (pszName == nullptr || cx <= 0 || cy <= 0) return E_INVALIDARG;
  HICON icon = nullptr;
  if (hinst == nullptr) {
    // A system icon drawn at the size asked, the caller's own.
    if (!IS_INTRESOURCE(pszName)) return E_INVALIDARG;
    icon = qv::gdi::systemIconCopy(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(pszName)), cx, cy);
  } else {
    icon = static_cast<HICON>(LoadImageW(hinst, pszName, IMAGE_ICON, cx, cy, 0));
  }
  if (icon == nullptr) return HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND);
  *phico = icon;
  return S_OK;
}

namespace qv {

host::ModuleSpec comctl32Module() {
  return {
      u"comctl32.dll", u"", {host::entry("LoadIconWithScaleDown", &::LoadIconWithScaleDown)}, u""};
}

}  // namespace qv
