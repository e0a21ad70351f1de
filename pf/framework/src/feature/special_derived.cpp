// pf/framework/src/feature/special_derived.cpp - features whose value follows other
// features or the pre-configuration: the finishing summary, the fitted zoom, the
// independent scaling, and the margin shift that customisation never locks
#include "qvpf/feature_special.h"

#include "special_util.h"

#include "qvpf/devicemodelmgr.h"
#include "qvpf/paperinfo.h"
#include "qvpf/preconfig.h"
#include "win/error.h"

#include <algorithm>
#include <cstdio>

namespace Qvpf {

namespace {

/// The feature reads and is not \p value.
bool ReadsOtherThan(IDeviceModelMgr* manager, const char* feature, const char* value) {
  std::string current;
  // A feature that cannot be read counts as false, so a printer without it does not get a
  // finishing name from it.
  return SUCCEEDED(manager->GetOptionString(feature, current)) && current != value;
}

bool OptionIsOneOf(IDeviceModelMgr* manager, const char* feature,
                   std::initializer_list<const char*> values) {
  // An empty list gives false, and the search stops at the first value that matches.
  return std::any_of(values.begin(), values.end(),
                     [&](const char* v) { return CurrentOptionIs(manager, feature, v); });
}

bool UsesInterposer(IDeviceModelMgr* manager) {
  // A tray counts only while its sheet is switched on: "FrontCoverTray" left at "Interposer" has
  // no effect when "AddFrontCover" is not "On".
  auto from = [&](const char* on, const char* onValue, const char* tray) {
    return CurrentOptionIs(manager, on, onValue) && CurrentOptionIs(manager, tray, "Interposer");
  };
  return from("AddFrontCover", "On", "FrontCoverTray") ||
         from("AddBackCover", "On", "BackCoverTray") ||
         from("InsertSeparators", "True", "SeparatorTray");
}

}  // namespace

// --- FunctionSettings ------------------------------------------------------------------

HRESULT CFeature_FunctionSettings::ReadOption(const char** option) {
  IDeviceModelMgr* m = m_manager;
  // One name has to stand for all the finishing in force, so the order of the tests is their
  // priority and the first match wins. Only offset and punch have a combined name; with punching
  // and stapling both on, the answer is "FS_Punch" and the staple is not mentioned.
  const bool punch = ReadsOtherThan(m, "PunchHoleInMenu", "None");
  if (ReadsOtherThan(m, "OffsetStacking", "None")) {
    *option = punch ? "FS_Punch_Offset" : "FS_Offset";
  } else if (punch) {
    *option = "FS_Punch";
  } else if (ReadsOtherThan(m, "StapleInMenu", "Off")) {
    *option = "FS_Staple";
  } else if (CurrentOptionIs(m, "FoldingType", "BiFoldAndStapleMultiple")) {
    *option = "FS_SaddleStaple";
  } else if (OptionIsOneOf(m, "FoldingType",
                           {"BiFoldSingleInside", "BiFoldSingleOutside", "BiFoldMutiple"})) {
    *option = "FS_BiFold";
  } else if (OptionIsOneOf(m, "FoldingType", {"CTriFoldSingleInside", "CTriFoldSingleOutside"})) {
    *option = "FS_CFold";
  } else if (OptionIsOneOf(m, "FoldingType", {"ZTriFoldSingleInside", "ZTriFoldSingleOutside"})) {
    *option = "FS_ZFold";
  } else if (UsesInterposer(m)) {
    *option = "FS_Interposer";
  } else if (ReadsOtherThan(m, "Stacker", "False")) {
    *option = "FS_HCStacker";
  } else {
    *option = "FS_Default";
  }
  // The read succeeds whatever the other features say, because "FS_Default" catches the rest.
  return S_OK;
}

// --- SpecifyZoomValue ------------------------------------------------------------------

HRESULT CFeature_SpecifyZoomValue::ComputeZoom(const char** option) {
  // S_FALSE tells the two readers below that the zoom is not computed and the stored value
  // applies; *option is not set in that case.
  if (!CurrentOptionIs(m_manager, "ApplicationZoom", "Off")) return S_FALSE;
  std::string paper, output;
  // Both sizes are needed for the ratio. A failure here is reported as such and does not fall back
  // to the stored zoom.
  if (FAILED(m_manager->GetOptionString("PaperSize", paper)) ||
      FAILED(m_manager->GetOptionString("OutputPaperSize", output))) {
    return E_FAIL;
  }
  // The calculation takes the address of a manager pointer; passing a local copy keeps m_manager
  // itself out of its reach.
  IDeviceModelMgr* holder = m_manager;
  // The text holds at most four digits.
  const int32_t percent = std::clamp(CalcFitZoomPercent(&holder, paper, output), 0, 9999);
  // The text lives in the object so that *option stays valid after the return, but the next
  // computed read overwrites it. After the clamp, 12000 is written as "9999" and -5 as "0".
  std::snprintf(m_zoomText, sizeof m_zoomText, "%d", static_cast<int>(percent));
  *option = m_zoomText;
  return S_OK;
}

HRESULT CFeature_SpecifyZoomValue::ReadOption(const char** option) {
  const HRESULT hr = ComputeZoom(option);
  // S_FALSE is a success code, so it must be compared by value; a SUCCEEDED test would return it
  // to the caller with *option unset.
  return hr == S_FALSE ? CFeature_PlugIn::ReadOption(option) : hr;
}

HRESULT CFeature_SpecifyZoomValue::ReadOptionInDevmode(const DEVMODEW* devmode, DWORD size,
                                                       const char** option) {
  // The computed zoom uses the manager's current paper options; the given DEVMODE matters only
  // when the stored value is read.
  const HRESULT hr = ComputeZoom(option);
  return hr == S_FALSE ? CFeature_PlugIn::ReadOptionInDevmode(devmode, size, option) : hr;
}

// --- IndependentScaling ----------------------------------------------------------------

HRESULT CFeature_IndependentScaling::ReadOption(const char** option) {
  // Sharing one path applies the visibility test below to both kinds of read.
  return ReadOptionInDevmode(nullptr, 0, option);
}

HRESULT CFeature_IndependentScaling::ReadOptionInDevmode(const DEVMODEW* devmode, DWORD size,
                                                         const char** option) {
  // The stored option counts only while the pre-configuration shows this feature. When it is
  // hidden, the answer is "Off" whatever the DEVMODE holds, so a leftover setting that the user
  // cannot see has no effect on readers.
  if (CPreConfigInfo(m_manager->GetPrinterHandle()).IsShown(m_name)) {
    return CFeature_PlugIn::ReadOptionInDevmode(devmode, size, option);
  }
  *option = "Off";
  return S_OK;
}

// --- MarginShiftPosition ---------------------------------------------------------------

HRESULT CFeature_MarginShiftPosition::GetOption(const char** option) { return ReadOption(option); }

HRESULT CFeature_MarginShiftPosition::SetOption(const char* option, DWORD* result) {
  // The option goes straight to the write, with no lock test in between, just as GetOption goes
  // straight to the read. Adding a test here would make the two disagree.
  return WriteOption(option, result);
}

}  // namespace Qvpf
