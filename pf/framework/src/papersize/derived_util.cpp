// pf/framework/src/papersize/derived_util.cpp - what the features derived from "PaperSize"
// share
#include "derived_util.h"

#include "qvpf/cst.h"
#include "qvpf/devicemodel.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/reshandler.h"
#include "qvpf/vnf_desc.h"
#include "win/error.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {

// Copies the names because "PaperSize" hands out pointers into its own list, which its next
// GetOptionArray call rebuilds. On false the caller's names are untouched; on success earlier
// content is replaced.
bool GetPaperSizeOptions(IDeviceModelMgr* manager, DWORD flags, std::vector<std::string>* names) {
  const char* const* options = nullptr;
  DWORD count = 0;
  if (FAILED(manager->GetOptionArray(kPaperSizeFeature, &options, &count, flags))) return false;
  names->clear();
  for (DWORD i = 0; i < count; ++i) {
    if (options[i] != nullptr) names->emplace_back(options[i]);
  }
  return true;
}

bool EvaluateMacroOptions(IDeviceModelMgr* manager, const std::string& macro,
                          const std::string& feature, std::vector<std::string>* names) {
  return EvaluateConstraintMacro(manager->GetDeviceDescription(), manager, macro, feature, *names);
}

bool HoldsName(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// "DisplayNameBase" keeps the answer independent of DEVMODE emulation, under which "PaperSize"
// answers "DisplayName" of fixed and common papers with the form name.
HRESULT AskPaperSize(IDeviceModelMgr* manager, const char* option, const char* attribute,
                     bool baseDisplayName, DWORD* type, const BYTE** value, DWORD* size) {
  if (option == nullptr || attribute == nullptr) return E_FAIL;
  if (baseDisplayName && std::strcmp(attribute, "DisplayName") == 0) attribute = "DisplayNameBase";
  return manager->GetOptionAttribute(kPaperSizeFeature, option, attribute, type, value, size);
}

// A longer answer is accepted and its surplus ignored. The extent is written only on success, so
// callers may keep a preset value.
bool ExtentOf(HRESULT answered, const BYTE* value, DWORD size, PaperExtent* extent) {
  if (FAILED(answered) || value == nullptr || size < sizeof(PaperExtent)) return false;
  std::memcpy(extent->data(), value, sizeof(PaperExtent));
  return true;
}

bool GetPaperSizeDimension(IDeviceModelMgr* manager, const char* option, PaperExtent* extent) {
  DWORD type = 0;
  const BYTE* value = nullptr;
  DWORD size = 0;
  const HRESULT hr = manager->GetOptionAttribute(kPaperSizeFeature, option, "PaperDimension", &type,
                                                 &value, &size);
  return ExtentOf(hr, value, size, extent);
}

bool AppendFormsWithinLimits(IDeviceModelMgr* manager, DWORD flags,
                             std::vector<std::string>* names) {
  std::vector<std::string> forms;
  // Both the list and the limits are fetched before anything is appended, so a false return leaves
  // names as it was.
  if (!GetPaperSizeOptions(manager, flags, &forms)) return false;
  int32_t widthMax = 0, widthMin = 0, lengthMax = 0, lengthMin = 0;
  if (!GetCustomPageLimits(manager, &widthMax, &widthMin, &lengthMax, &lengthMin)) return false;
  for (const std::string& form : forms) {
    PaperExtent e{};
    // A form without a readable size is skipped, and the rest are still judged.
    if (!GetPaperSizeDimension(manager, form.c_str(), &e)) continue;
    // Both ends belong to the range: with widthMax 320000, a form 320000 wide is kept and one of
    // 320001 is dropped.
    if (e[0] >= widthMin && e[0] <= widthMax && e[1] >= lengthMin && e[1] <= lengthMax) {
      names->push_back(form);
    }
  }
  return true;
}

void SetOptionList(const std::vector<std::string>& names, COptionTexts* texts,
                   std::vector<const char*>* list) {
  // Cleared before the texts, as its pointers refer to them.
  list->clear();
  texts->Clear();
  for (const std::string& name : names) list->push_back(texts->Keep(name));
}

// An empty cache means not read yet. An empty resource text counts as a failure, so the next call
// tries again, while a text once read is returned without looking at the description.
bool GetCachedUiString(CDeviceDescription_PlugIn* description, UINT id, std::u16string* cache) {
  if (!cache->empty()) return true;
  if (description == nullptr) return false;
  CResourceHandler resources(description->GetFolder());
  std::u16string text;
  if (!resources.GetString(description, id, &text) || text.empty()) return false;
  *cache = std::move(text);
  return true;
}

// The size is in bytes and leaves out the terminator: "Letter" gives 12. The text must outlive the
// answer, so callers pass a member and not a local.
HRESULT AnswerWideText(const std::u16string& text, DWORD* type, const BYTE** value, DWORD* size) {
  *type = kAnswerWideText;
  *value = reinterpret_cast<const BYTE*>(text.c_str());
  *size = static_cast<DWORD>(text.size() * sizeof(char16_t));
  return S_OK;
}

// Unlike the wide answer, the size includes the terminator: "A4" gives 3.
HRESULT AnswerNarrowText(const char* text, DWORD* type, const BYTE** value, DWORD* size) {
  *type = kAnswerText;
  *value = reinterpret_cast<const BYTE*>(text);
  *size = static_cast<DWORD>(std::strlen(text) + 1);
  return S_OK;
}

// Points into extent, which therefore has to be the caller's lasting storage, such as m_localForm.
HRESULT AnswerSize(const PaperExtent& extent, DWORD* type, const BYTE** value, DWORD* size) {
  *type = kAnswerSize;
  *value = reinterpret_cast<const BYTE*>(extent.data());
  *size = static_cast<DWORD>(sizeof(extent));
  return S_OK;
}

}  // namespace Qvpf
