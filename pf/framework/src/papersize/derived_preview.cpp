// pf/framework/src/papersize/derived_preview.cpp - CFeature_wmPreviewPaperSize and
// CFeature_EnvowizPaperSize, the paper sizes of the watermark preview and the envelope
// guide
// Both previews draw a known sheet: they offer the sizes of "PaperSize" but neither the
// custom size nor the long sizes "@CM_PaperSize_LONGX" names.
#include "qvpf/papersize_derived.h"

#include "derived_util.h"
#include "win/error.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Qvpf {
namespace {

// Takes the full "PaperSize" list, removes the long sizes and the custom size, and stores the rest
// in the calling feature's own members. The pointers handed out stay usable until that feature
// builds its list again. On E_FAIL the earlier list and the caller's outputs are unchanged.
HRESULT BuildPreviewList(IDeviceModelMgr* manager, COptionTexts* texts,
                         std::vector<const char*>* list, const char* const** names, DWORD* count) {
  std::vector<std::string> papers;
  if (!GetPaperSizeOptions(manager, kPaperSelectSizesAndForms, &papers)) {
    return E_FAIL;
  }
  std::vector<std::string> longSizes;
  // If the macro cannot be evaluated the long sizes simply stay in the list; the call does not
  // fail for it.
  if (EvaluateMacroOptions(manager, "@CM_PaperSize_LONGX", "", &longSizes)) {
    std::erase_if(papers, [&](const std::string& p) { return HoldsName(longSizes, p); });
  }
  const auto custom = std::find(papers.begin(), papers.end(), kSpecifySize);
  if (custom != papers.end()) papers.erase(custom);
  // The names must move into texts here, because papers ends with this function.
  SetOptionList(papers, texts, list);
  *names = list->data();
  *count = static_cast<DWORD>(list->size());
  return S_OK;
}

}  // namespace

HRESULT CFeature_wmPreviewPaperSize::GetOptionArray(const char* const** names, DWORD* count,
                                                    DWORD /*flags*/) {
  return BuildPreviewList(m_manager, &m_texts, &m_optionList, names, count);
}

HRESULT CFeature_wmPreviewPaperSize::GetOptionAttribute(const char* option, const char* attribute,
                                                        DWORD* type, const BYTE** value,
                                                        DWORD* size) {
  // Passing true asks for "DisplayNameBase", so the preview shows the regular paper name even
  // while DEVMODE emulation makes "DisplayName" answer with the form name.
  return AskPaperSize(m_manager, option, attribute, true, type, value, size);
}

HRESULT CFeature_EnvowizPaperSize::GetOptionArray(const char* const** names, DWORD* count,
                                                  DWORD /*flags*/) {
  return BuildPreviewList(m_manager, &m_texts, &m_optionList, names, count);
}

HRESULT CFeature_EnvowizPaperSize::GetOptionAttribute(const char* option, const char* attribute,
                                                      DWORD* type, const BYTE** value,
                                                      DWORD* size) {
  // Same base-name request as in the watermark preview, so both previews label a sheet alike.
  return AskPaperSize(m_manager, option, attribute, true, type, value, size);
}

}  // namespace Qvpf
