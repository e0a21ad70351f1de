// pf/render/src/entry/rm_paper_access.cpp - the job's paper settings for the render module

#include "qvrender/oem_pdev.h"
#include "qvrender/render_pdev.h"
#include "qvrender/rm_access.h"

#include "qvpf/devicemodelmgrddm.h"
#include "qvpf/preconfig.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Gives null for a null pdev and for one without a manager, so callers need a single test before
// they ask the device model.
Qvpf::IDeviceModelMgr* PaperManager(Qvpf::COemPDEVUni* pdev) {
  return pdev != nullptr ? pdev->m_manager.get() : nullptr;
}

// The manager is tested before GetSetting runs. A false return covers a null pdev, no manager and
// a setting that could not be read, and callers treat these alike.
bool PaperSetting(Qvpf::COemPDEVUni* pdev, const char* feature, std::string* value) {
  return pdev != nullptr && pdev->m_manager && pdev->GetSetting(feature, *value);
}

// The out buffer must hold 32 bytes. At most 31 characters are copied and the rest is zeroed, so
// the name ends in a zero byte and no old bytes remain: "A4" gives 2 characters and 30 zeros.
void PaperCopyName(const std::string& text, char* out) {
  const size_t n = text.size() < 31 ? text.size() : 31;
  std::memcpy(out, text.data(), n);
  std::memset(out + n, 0, 32 - n);
}

/// An attribute answered as 32-bit integers; false when fewer than \p count.
bool PaperIntegers(Qvpf::COemPDEVUni* pdev, const char* feature, const char* option,
                   const char* attribute, LONG* out, size_t count) {
  Qvpf::IDeviceModelMgr* manager = PaperManager(pdev);
  if (manager == nullptr || option == nullptr) return false;
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  // The size is in bytes, so four integers need at least 16. A longer answer is accepted and its
  // tail ignored; the reported type is not checked.
  if (FAILED(manager->GetOptionAttribute(feature, option, attribute, &type, &value, &size)) ||
      value == nullptr || size < count * sizeof(LONG))
    return false;
  // Copied as bytes because the answer is a plain BYTE pointer with no promise of LONG alignment.
  // On failure out has not been touched.
  std::memcpy(out, value, count * sizeof(LONG));
  return true;
}

}  // namespace

int PdevGetPaperName(Qvpf::COemPDEVUni* pdev, char* out) {
  std::string value;
  // On failure the buffer keeps what it held before, so callers must look at the return value
  // first.
  if (out == nullptr || !PaperSetting(pdev, "PaperSize", &value)) return 0;
  PaperCopyName(value, out);
  return 1;
}

int PdevGetOutputPaperName(Qvpf::COemPDEVUni* pdev, char* out) {
  std::string value;
  if (out == nullptr || !PaperSetting(pdev, "OutputPaperSize", &value)) return 0;
  // INITIAL means the output uses the same paper as the input, so the name of the PaperSize
  // setting is given, not the word itself.
  if (value == "INITIAL") return PdevGetPaperName(pdev, out);
  PaperCopyName(value, out);
  return 1;
}

// Fills out, which must hold 32 WCHARs, with the form name of a PaperSize option. Returns 1 only
// for a name of at least one character.
int PdevGetFormName(Qvpf::COemPDEVUni* pdev, const char* option, LPWSTR out) {
  if (out == nullptr) return 0;
  // Set before the first check that can fail, so a caller that ignores the result still finds an
  // empty string.
  out[0] = 0;
  Qvpf::IDeviceModelMgr* manager = PaperManager(pdev);
  if (manager == nullptr || option == nullptr) return 0;
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  if (FAILED(manager->GetOptionAttribute("PaperSize", option, "FormType", &type, &value, &size)) ||
      value == nullptr || size < sizeof(DWORD))
    return 0;
  DWORD formType = 0;
  std::memcpy(&formType, value, sizeof formType);
  // Options with another form type give no name, even if they carry a FormName attribute.
  if (formType != 0 && formType != 1) return 0;
  if (FAILED(manager->GetOptionAttribute("PaperSize", option, "FormName", &type, &value, &size)) ||
      value == nullptr)
    return 0;
  const auto* text = reinterpret_cast<const WCHAR*>(value);
  const size_t chars = size / sizeof(WCHAR);
  size_t n = 0;
  // The attribute need not end in a zero, so the loop is also bounded by its byte size: 10 bytes
  // allow at most 5 characters. The limit of 31 leaves room for the terminator.
  while (n < 31 && n < chars && text[n] != 0) {
    out[n] = text[n];
    ++n;
  }
  for (size_t i = n; i < 32; ++i) out[i] = 0;
  return n != 0 ? 1 : 0;
}

int PdevGetPaperDimension(Qvpf::COemPDEVUni* pdev, const char* option, LONG* width, LONG* length) {
  // Read into a local pair first, so width and length are either both set or both left alone.
  LONG v[2] = {};
  if (width == nullptr || length == nullptr ||
      !PaperIntegers(pdev, "PaperSize", option, "PaperDimension", v, 2))
    return 0;
  *width = v[0];
  *length = v[1];
  return 1;
}

int PdevGetOutputPaperDimension(Qvpf::COemPDEVUni* pdev, const char* option, LONG* width,
                                LONG* length) {
  LONG v[2] = {};
  if (width == nullptr || length == nullptr) return 0;
  // When OutputPaperSize has no usable dimension for this option, the option of the same name
  // under PaperSize is tried.
  if (!PaperIntegers(pdev, "OutputPaperSize", option, "PaperDimension", v, 2))
    return PdevGetPaperDimension(pdev, option, width, length);
  *width = v[0];
  *length = v[1];
  return 1;
}

int PdevGetImageableArea(Qvpf::COemPDEVUni* pdev, const char* option, LONG* first, LONG* second,
                         LONG* third, LONG* fourth) {
  // The results are handed out in another order than they are stored: stored 10, 20, 200, 290 come
  // back as 20, 290, 200, 10.
  LONG v[4] = {};
  if (first == nullptr || second == nullptr || third == nullptr || fourth == nullptr ||
      !PaperIntegers(pdev, "PaperSize", option, "ImageableArea", v, 4))
    return 0;
  // Stored as left, bottom, right, top.
  *first = v[1];
  *second = v[3];
  *third = v[2];
  *fourth = v[0];
  return 1;
}

int PdevGetDefaultPaperId(Qvpf::COemPDEVUni* pdev, char* keyword, DWORD size) {
  // Shared by the failure paths below: answers A4 with its Windows paper id 9. The caller cannot
  // tell this from a real A4 default.
  auto fallBack = [&] {
    if (keyword != nullptr && size > 0) {
      std::strncpy(keyword, "A4", size - 1);
      keyword[size - 1] = 0;
    }
    return 9;
  };
  Qvpf::IDeviceModelMgr* manager = PaperManager(pdev);
  if (manager == nullptr) return fallBack();
  std::vector<std::string> values;
  if (manager->GetFeatureKeywordValue("PaperSize", "*DefaultOption:", values) != S_OK ||
      values.empty())
    return fallBack();
  const int id = CCWPaperUtility(pdev).GetOptionPaperId(values.front().c_str());
  if (id == 0) return fallBack();
  if (keyword != nullptr && size > 0) {
    // strncpy leaves no terminator when it cuts the text, hence the explicit zero. With size 3,
    // "Letter" becomes "Le". A null keyword or a size of 0 asks for the id alone.
    std::strncpy(keyword, values.front().c_str(), size - 1);
    keyword[size - 1] = 0;
  }
  return id;
}

int PdevGetUserMargins(Qvpf::COemPDEVUni* pdev, Qvpf::RmUserMargins* out) {
  if (out == nullptr || PaperManager(pdev) == nullptr) return 0;
  CCWPaperUtility paper(pdev);
  // Up to here a return of 0 leaves out unchanged; past this point out is written even when the
  // result is 0.
  if (!paper.IsSpecifyMarginsOn()) return 0;
  Qvpf::RmUserMargins m{};
  int32_t dmPaperSize = 0;
  pdev->m_manager->GetOptionInt("dmPaperSize", dmPaperSize);
  m.dmPaperSize = static_cast<SHORT>(dmPaperSize);
  m.paperId = static_cast<SHORT>(paper.GetPaperSizeId());
  std::string current, entryOn;
  PaperSetting(pdev, "PaperSize", &current);
  bool found = false;
  if (PaperSetting(pdev, "SpecifyMarginsPaperSize", &entryOn) && entryOn == "On") {
    // The first entry whose selector equals the current PaperSize is used and ends the search,
    // even if its margins then fail to read.
    for (int n = 1; n <= 6; ++n) {
      std::string selector;
      const std::string feature = "MarginsEntry" + std::to_string(n) + "_PaperSize";
      if (!PaperSetting(pdev, feature.c_str(), &selector) || selector == "NotDefined" ||
          selector != current)
        continue;
      found = paper.ReadMargins(m.dmPaperSize, m.paperId, n, &m);
      break;
    }
  }
  // General margins, used when no entry gave any. They go under id 256 in place of the paper's own
  // id, and ReadMargins resets the margins an earlier try left.
  if (!found) found = paper.ReadMargins(m.dmPaperSize, 256, 0, &m);
  *out = m;
  return found ? 1 : 0;
}

int IsOutputColorEnforced(HANDLE printer) {
  if (printer == nullptr) return 0;
  Qvpf::CPreConfigInfo preconfig(printer);
  std::string value;
  // Asks whether an enforced value exists; what that value is does not matter.
  return preconfig.GetEnforcedValue("OutputColor", value) ? 1 : 0;
}

bool CCWPaperUtility::IsSpecifyMarginsOn() const {
  std::string value;
  return PaperSetting(m_pdev, "SpecifyMargins", &value) && value == "On";
}

int CCWPaperUtility::GetOptionPaperId(const char* option) const {
  Qvpf::IDeviceModelMgr* manager = PaperManager(m_pdev);
  if (manager == nullptr || option == nullptr) return 0;
  std::vector<std::string> values;
  if (manager->GetOptionKeywordValue("PaperSize", option, "*DdmMap:", values) != S_OK ||
      values.empty())
    return 0;
  char* end = nullptr;
  // Base 0 lets the map hold decimal or hex: "9" gives 9 and "0x100" gives 256. Text without a
  // leading number and negative values give 0, which callers take as no id.
  const long id = std::strtol(values.front().c_str(), &end, 0);
  return (end == values.front().c_str() || id < 0) ? 0 : static_cast<int>(id);
}

int CCWPaperUtility::GetPaperSizeId() const {
  std::string value;
  if (!PaperSetting(m_pdev, "PaperSize", &value)) return 0;
  // A custom size has the fixed id 256, so the option's map is not consulted.
  if (value == "SpecifySize") return 256;
  return GetOptionPaperId(value.c_str());
}

int CCWPaperUtility::GetOutputPaperSizeId() const {
  std::string value;
  if (!PaperSetting(m_pdev, "OutputPaperSize", &value)) return 0;
  // INITIAL keeps an id of its own here and is not resolved to the input paper, unlike in
  // PdevGetOutputPaperName.
  if (value == "INITIAL") return 267;
  if (value == "SpecifySize") return 256;
  return GetOptionPaperId(value.c_str());
}

int CCWPaperUtility::FindPaperSizeIdBySize(LONG width, LONG length) const {
  Qvpf::IDeviceModelMgr* manager = PaperManager(m_pdev);
  if (manager == nullptr) return 0;
  const char* const* options = nullptr;
  DWORD count = 0;
  if (FAILED(manager->GetOptionArray("PaperSize", &options, &count)) || options == nullptr)
    return 0;
  for (DWORD i = 0; i < count; ++i) {
    LONG w = 0, l = 0;
    if (!PdevGetPaperDimension(m_pdev, options[i], &w, &l)) continue;
    // Both sides must differ by less than 1000 units: 999 still matches, 1000 does not. The first
    // match in option order wins, not the closest.
    if (std::labs(w - width) >= 1000 || std::labs(l - length) >= 1000) continue;
    const int id = GetOptionPaperId(options[i]);
    // A matching option without an id, or with the custom size id, is passed over and the search
    // goes on.
    if (id != 0 && id != 256) return id;
  }
  return 0;
}

int CCWPaperUtility::GetDefaultPaper(char* keyword, DWORD size) const {
  return PdevGetDefaultPaperId(m_pdev, keyword, size);
}

bool CCWPaperUtility::GetFormName(const char* option, LPWSTR out) const {
  return PdevGetFormName(m_pdev, option, out) != 0;
}

bool CCWPaperUtility::ReadMargins(SHORT dmPaperSize, SHORT paperId, int entry,
                                  Qvpf::RmUserMargins* out) const {
  if (out == nullptr) return false;
  // The ids are set and the margins zeroed before anything can fail, so a false return leaves a
  // defined record.
  out->dmPaperSize = dmPaperSize;
  out->paperId = paperId;
  out->left = out->right = out->top = out->bottom = 0;
  Qvpf::IDeviceModelMgr* manager = PaperManager(m_pdev);
  if (manager == nullptr || entry < 0 || entry > 6) return false;
  // Entry 0 reads "Margins_Left" and its siblings; entry 2 reads "MarginsEntry2_Left" and so on.
  const std::string base = entry == 0 ? "Margins_" : "MarginsEntry" + std::to_string(entry) + "_";
  SHORT values[4] = {};
  const char* sides[4] = {"Left", "Right", "Top", "Bottom"};
  for (int i = 0; i < 4; ++i) {
    int32_t v = 0;
    // The values are gathered locally first, so one missing side means that none of the four is
    // taken over.
    if (manager->GetOptionInt(base + sides[i], v) != S_OK) return false;
    values[i] = static_cast<SHORT>(v);
  }
  out->left = values[0];
  out->right = values[1];
  out->top = values[2];
  out->bottom = values[3];
  return true;
}
