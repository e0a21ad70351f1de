// pf/render/src/entry/pd_enable.cpp - the settings work of enabling a PDEV

#include "qvrender/pd_enable.h"

#include "qvpf/attrquery.h"
#include "qvpf/corekind.h"
#include "qvpf/devicemodelmgrddm.h"
#include "qvpf/modifydevmode.h"
#include "qvpf/qmbhandler.h"
#include "win/spooler.h"
#include "win/text.h"

#include <string>
#include <vector>

namespace Qvpf {

namespace {

// Adjusts the settings of a PDEV before its render context is made. PdevApplySplwow64Rule settles
// metafile spooling inside the splwow64 process, PdevFixUpSettings brings dependent settings into
// line and then applies per-program overrides, and PdevSaveApplicationColor notes the resulting
// OutputColor so that a later reset can restore it. All three work on the same COemPDEVUni, and
// the first two do nothing when it has no device model manager.
struct PdevProgramOverride {
  const char16_t* program;
  const char* feature;
  const char* value;
};

constexpr PdevProgramOverride kPdevProgramOverrides[] = {
    {u"FrameMaker.exe", "TrueTypeFont", "UseTrueTypeFont"},
    {u"FrameMaker.exe", "TTOption", "Bitmap"},
};

bool PdevOptionIs(COemPDEVUni& pdev, const char* feature, const char* value) {
  std::string text;
  return pdev.GetSetting(feature, text) && text == value;
}

}  // namespace

bool IsRawOnlyPrinter(HANDLE printer) {
  DWORD needed = 0;
  // This call only asks for the size. A printer whose data cannot be read counts as not raw-only,
  // so the splwow64 rule still applies to it.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return false;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  return (info->Attributes & PRINTER_ATTRIBUTE_RAW_ONLY) != 0;
}

void PdevApplySplwow64Rule(COemPDEVUni& pdev) {
  IDeviceModelMgr* manager = pdev.m_manager.get();
  if (manager == nullptr || !IsSplwow64Process() || IsRawOnlyPrinter(pdev.m_printer)) return;
  // A watermark or a header or footer settles the matter: MetafileSpool is turned on and the
  // Quillmark setting is left alone.
  if (HasWatermarkName(manager) || IsAnyHeaderFooterItemOn(manager)) {
    pdev.SetSetting("MetafileSpool", "True");
    return;
  }
  if (PdevOptionIs(pdev, "PDLKind", "PLW") && PdevOptionIs(pdev, "Quillmark", "On")) {
    if (CQmbHandler(pdev.m_printer, manager).IsInteractionEnabled())
      pdev.SetSetting("MetafileSpool", "True");
    else
      pdev.SetSetting("Quillmark", "Off");
  }
}

void ApplyApplicationOverrides(COemPDEVUni& pdev) {
  std::u16string program;
  if (!GetProcessExeName(&program)) return;
  // The loop does not stop at the first match, because one program can have several rows. The
  // comparison ignores case.
  for (const auto& entry : kPdevProgramOverrides)
    if (lstrcmpiW(program.c_str(), entry.program) == 0) pdev.SetSetting(entry.feature, entry.value);
}

void PdevFixUpSettings(COemPDEVUni& pdev) {
  IDeviceModelMgr* manager = pdev.m_manager.get();
  if (manager == nullptr) return;
  {
    CModifyDevmode modify(manager, nullptr);
    modify.SyncTrueTypeFontOptions("TrueTypeFont");
    modify.SyncPaperSource("InputBin");
    modify.SyncICMMethod();
    modify.ApplyColorModeToOutputColor();
    modify.SyncApplicationZoom();
  }
  // The overrides come after the syncs because both deal with the TrueType settings, and the
  // override has to have the last word.
  if (GetCoreKind() == kCoreKindUnidrv) ApplyApplicationOverrides(pdev);
}

void PdevSaveApplicationColor(COemPDEVUni& pdev) {
  if (!PdevOptionIs(pdev, "ApplicationSpecifyDmColor", "On")) return;
  std::string color;
  if (!pdev.GetSetting("OutputColor", color)) return;
  pdev.m_savedOutputColor = color;
  pdev.m_hasSavedOutputColor = true;
}

}  // namespace Qvpf
