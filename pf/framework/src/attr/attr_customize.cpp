// pf/framework/src/attr/attr_customize.cpp - whether the driver is administrator-customised
#include "qvpf/attrquery.h"

#include "qvpf/cst.h"
#include "qvpf/customize.h"
#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/dmliteaccess.h"
#include "qvpf/printerdata.h"
#include "win/error.h"

namespace Qvpf {
namespace {

// Decides whether a driver counts as customised and, if so, whether a given option may still be
// chosen. CDriverCustomizeInfo works out its answer once and keeps it, taking it from description
// keywords when a manager or lite access is present and from the printer's data otherwise. Save
// writes the answer to that printer data, where an object holding only a printer handle can read
// it back. CanChangeOptionUnderCustomization builds on this and checks a change and its side
// effects against the locked options.
constexpr char16_t kCustomizedDriverValue[] = u"CustomizedDriver";
constexpr int32_t kNotAllow = 6;
constexpr int32_t kDimOut = 9;
constexpr int32_t kHide = 10;

}  // namespace

// A failed evaluation is not remembered, so the next call tries again; until then the answer is
// "not customised" with *evaluated false.
bool CDriverCustomizeInfo::IsCustomized(bool* evaluated) {
  const bool done = m_evaluated || Evaluate();
  if (evaluated != nullptr) *evaluated = done;
  return m_kind != kNotCustomized;
}

// A non-empty "*PDCTID:" wins over the "*CustomizedDriver:" flag. Keywords that cannot be read
// mean not customised and still count as a finished evaluation; only the printer-data path can
// fail.
bool CDriverCustomizeInfo::Evaluate() {
  m_kind = kNotCustomized;
  if (m_manager != nullptr || m_lite != nullptr) {
    std::string text;
    if (GetDescriptionKeyword(*this, "*PDCTID:", &text) == S_OK && !text.empty()) {
      m_kind = kCustomizedById;
    } else {
      // Drops whatever the first query left, so the flag is compared with fresh text.
      text.clear();
      if (GetDescriptionKeyword(*this, "*CustomizedDriver:", &text) == S_OK && text == "True")
        m_kind = kCustomizedByFlag;
    }
    m_evaluated = true;
    return true;
  }
  DWORD kind = 0;
  if (!GetPrinterDataDword(m_printer, u"", kCustomizedDriverValue, kind)) return false;
  m_kind = static_cast<int32_t>(kind);
  m_evaluated = true;
  return true;
}

bool CDriverCustomizeInfo::Save() {
  if (!m_evaluated && !Evaluate()) return false;
  return SetPrinterDataDword(m_printer, u"", kCustomizedDriverValue, static_cast<DWORD>(m_kind));
}

HRESULT GetDescriptionKeyword(const CDriverCustomizeInfo& state, const std::string& keyword,
                              std::string* text) {
  if (state.GetManager() != nullptr) return state.GetManager()->GetKeywordString(keyword, *text);
  if (state.GetLiteAccess() != nullptr) return state.GetLiteAccess()->GetGlobalKeyword(keyword, text);
  return E_FAIL;
}

bool CanChangeOptionUnderCustomization(IDataMgr* data, const std::string& feature,
                                       const std::string& option) {
  IDeviceModelMgr* manager = data->GetDeviceModelMgr();
  CDriverCustomizeInfo driver(manager, nullptr, data->GetPrinterHandle());
  if (!driver.IsCustomized()) return true;
  std::string current;
  // Choosing the option already in force changes nothing, so it is allowed even for a locked
  // feature.
  if (data->GetOptionString(feature, current) == S_OK && current == option) return true;

  CCustomizeInfo customize(manager);
  // An unchangeable feature may still be moved to the very option it is locked to.
  if (customize.IsNotChangeable(feature) && !customize.IsLockedToOption(feature, option))
    return false;

  CWhyCstInfo why;
  data->CheckOptionRefreshing(0, 0, feature.c_str(), option.c_str(), why);
  const int32_t action = why.GetState();
  // Only these three states make the constraining settings count; with any other state they are
  // not looked at.
  if (action == kNotAllow || action == kDimOut || action == kHide) {
    for (const auto& setting : why.GetConstrainingSettings())
      if (customize.IsLockedToOption(setting.feature, setting.option)) return false;
  }

  CFinalSolutionsInfo solutions;
  data->RunConstraintPass(0, 0, feature.c_str(), option.c_str(), solutions);
  // The feature itself may be free while the constraint pass lists changes to others, so each
  // listed pair is checked against the locks too.
  for (const auto& change : solutions.GetList())
    if (customize.IsLockedToOption(change.feature, change.option)) return false;
  return true;
}

}  // namespace Qvpf
