// pf/framework/src/papersize/papersize_ps.cpp - "PaperSize" under the PostScript core
// Sizes, form names and printable areas are the core's PPD answers, in micrometres as the
// core gives them. The core's "ImageableArea" is measured from the sheet's lower-left
// corner, the records' areas from its top-left corner: the vertical edges are turned over
// the record's length here, where both frames meet.
#include "qvpf/papersize_core.h"

#include "papersize/papersize_core_util.h"
#include "qvpf/devicemodel.h"
#include "win/error.h"

#include <cstring>
#include <string>

namespace Qvpf {

namespace {

constexpr char kPsCustomOption[] = "SpecifySize";

/// The first \p N 32-bit values of a typed answer; false for a shorter one.
template <size_t N>
bool ReadLongs(const BYTE* value, DWORD size, std::array<LONG, N>* out) {
  if (value == nullptr || size < N * sizeof(LONG)) return false;
  std::memcpy(out->data(), value, N * sizeof(LONG));
  return true;
}

/// The area the hardware margins {h0, h1, h2, h3} leave on a sheet: h0 at the sides,
/// h3 at the top and bottom.
PrintableArea HardwareMarginArea(const std::array<LONG, 4>& h, LONG width, LONG length) {
  return {h[0], length - h[3], width - h[0], h[3]};
}

}  // namespace

HRESULT CFeature_PaperSize_PS::GetCoreOptionAttribute(const char* option, const char* attribute,
                                                      DWORD* type, const BYTE** value,
                                                      DWORD* size) {
  CDeviceModel* core = Model(kModelCore);
  if (core == nullptr) return E_FAIL;
  std::string coreOption;
  MapOptionToCore(option, &coreOption);
  return core->GetOptionAttribute(GetCoreFeatureName().c_str(), coreOption.c_str(), attribute, type,
                                  value, size);
}

HRESULT CFeature_PaperSize_PS::SetCustomSizeInDevmode(DEVMODEW* devmode, DWORD size, int32_t width,
                                                      int32_t length, DWORD* result) {
  CDeviceModel* core = Model(kModelCore);
  if (core == nullptr) return E_FAIL;
  const std::string text = std::to_string(MicronsToPoints(width, 1000, true)) + " " +
                           std::to_string(MicronsToPoints(length, 1000, true)) + " 0 0 ShortEdge";
  const PRINT_FEATURE_OPTION pairs[] = {{"PageSize", "CustomPageSize"},
                                        {"%CustomPageSize", text.c_str()}};
  DWORD written = 0;
  return core->SetOptionsInDevmode(devmode, size, TRUE, pairs, 2, &written, result);
}

HRESULT CFeature_PaperSize_PS::GetPaperDimensionOfOption(const char* option, int32_t* width,
                                                         int32_t* length) {
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  std::array<LONG, 2> dimension{};
  if (FAILED(GetCoreOptionAttribute(option, "PaperDimension", &type, &value, &size)) ||
      !ReadLongs(value, size, &dimension)) {
    return E_FAIL;
  }
  *width = dimension[0];
  *length = dimension[1];
  return S_OK;
}

bool CFeature_PaperSize_PS::GetFormNameOfOption(const char* option, std::u16string* name) {
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  if (FAILED(GetCoreOptionAttribute(option, "DisplayName", &type, &value, &size)) ||
      value == nullptr) {
    return false;
  }
  *name = WideTextOf(type, value, size);
  return true;
}

DWORD CFeature_PaperSize_PS::FindFormIndex(const char* option, const FORM_INFO_1W* forms,
                                           DWORD count) {
  std::u16string name;
  if (!GetFormNameOfOption(option, &name)) return count;
  for (DWORD i = 0; i < count; ++i) {
    if (forms[i].pName != nullptr && name == forms[i].pName) return i;
  }
  return count;
}

bool CFeature_PaperSize_PS::ComputeStandardImageableArea(FormEntry& entry) {
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  std::array<LONG, 4> core{};  // left, top, right, bottom; y grows upwards
  if (FAILED(GetCoreOptionAttribute(entry.optionName.c_str(), "ImageableArea", &type, &value,
                                    &size)) ||
      !ReadLongs(value, size, &core)) {
    return false;
  }
  const LONG length = static_cast<LONG>(entry.length);
  SetPrintableArea(entry, {core[0], length - core[3], core[2], length - core[1]});
  return true;
}

bool CFeature_PaperSize_PS::GetHardwareMargins(std::array<LONG, 4>* margins) {
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  return SUCCEEDED(GetOptionAttribute(kPsCustomOption, "HWMargins", &type, &value, &size)) &&
         ReadLongs(value, size, margins);
}

bool CFeature_PaperSize_PS::UpdateCustomImageableArea() {
  std::array<LONG, 4> margins{};
  if (!GetHardwareMargins(&margins)) return false;
  m_customArea = HardwareMarginArea(margins, m_customWidth, m_customLength);
  return true;
}

bool CFeature_PaperSize_PS::ComputeFormImageableArea(FormEntry& entry) {
  std::array<LONG, 4> margins{};
  if (!GetHardwareMargins(&margins)) return false;
  SetPrintableArea(entry, HardwareMarginArea(margins, static_cast<LONG>(entry.width),
                                             static_cast<LONG>(entry.length)));
  return true;
}

DWORD CFeature_PaperSize_PS::GetCustomPaperNumber() { return kPostScriptCustomPaperNumber; }

}  // namespace Qvpf
