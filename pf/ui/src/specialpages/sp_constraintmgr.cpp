// pf/ui/src/specialpages/sp_constraintmgr.cpp - options the Add dialogs cannot use
// The lists are filled with the three "IsOpenAdd...Dialog" settings "True", so that the
// description's rules for open Add dialogs are in force while the states are read.
#include "qvui/specialpages/sprulechecker.h"

#include "qvpf/cst.h"
#include "qvpf/datamgr.h"
#include "win/error.h"
#include "qvui/specialpages/spelement.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>

namespace Qvpf {

namespace {

constexpr const char* kSpcmOpenFlags[] = {"IsOpenAddCoversDialog", "IsOpenAddInsertsDialog",
                                          "IsOpenAddExceptionsDialog"};

CSPConstraintMgr* g_spConstraintMgr = nullptr;

/// Sets the three flags "True" and gives them back their values when it goes.
class SpcmOpenFlagsGuard {
 public:
  // Each value is read before its flag is set. A flag that can't be read is remembered as an empty
  // string, which is what the destructor then writes.
  explicit SpcmOpenFlagsGuard(IDataMgr* data) : m_data(data) {
    for (size_t i = 0; i < std::size(kSpcmOpenFlags); ++i) {
      if (FAILED(m_data->GetOptionString(kSpcmOpenFlags[i], m_saved[i]))) m_saved[i].clear();
      m_data->SetOptionString(kSpcmOpenFlags[i], "True");
    }
  }
  ~SpcmOpenFlagsGuard() {
    for (size_t i = 0; i < std::size(kSpcmOpenFlags); ++i)
      m_data->SetOptionString(kSpcmOpenFlags[i], m_saved[i]);
  }
  // A copy would write the saved values back a second time, at its own end.
  SpcmOpenFlagsGuard(const SpcmOpenFlagsGuard&) = delete;
  SpcmOpenFlagsGuard& operator=(const SpcmOpenFlagsGuard&) = delete;

 private:
  IDataMgr* m_data;
  std::array<std::string, std::size(kSpcmOpenFlags)> m_saved;
};

bool SpcmHolds(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// call_once creates one object even if several threads ask at once. The pointer is a namespace
// global because the atexit handler, a plain function pointer, can't capture a local. After that
// handler has run the answer is null, as the creation isn't repeated.
CSPConstraintMgr* CSPConstraintMgr::GetInstance() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_spConstraintMgr = new CSPConstraintMgr();
    std::atexit([] {
      delete g_spConstraintMgr;
      g_spConstraintMgr = nullptr;
    });
  });
  return g_spConstraintMgr;
}

CSPConstraintMgr::~CSPConstraintMgr() = default;

// Answers from the lists of the last Refresh, so before the first one nothing is unavailable. One
// listed value among those tested for the element's kind is enough; paper color isn't tested for
// any kind.
bool CSPConstraintMgr::IsElementUnavailable(IDataMgr*, const CSPElement* element) const {
  if (element == nullptr) return false;
  const auto in = [this](List which, const std::string& value) {
    return SpcmHolds(m_lists[which], value);
  };
  switch (element->GetKind()) {
    case kSPFrontCover:
    case kSPBackCover:
      return in(kCoverOptions, element->GetCoverOption()) ||
             in(kCoverPrintingOptions, element->GetCoverPrintingOption()) ||
             in(kPaperSizes, element->GetPaperSize()) || in(kPaperTypes, element->GetPaperType());
    case kSPInsert:
      return in(kPaperSizes, element->GetPaperSize()) || in(kPaperTypes, element->GetPaperType());
    case kSPException:
      return in(kExceptionDuplexOptions, element->GetExceptionDuplex()) ||
             in(kPaperSizes, element->GetPaperSize()) || in(kPaperTypes, element->GetPaperType());
  }
  return false;
}

void CSPConstraintMgr::CollectCoverOptions(IDataMgr* data) {
  CollectUnavailableOptions(data, "CoverOptions", m_lists[kCoverOptions]);
  CollectUnavailableOptions(data, "CoverPrintingOptions", m_lists[kCoverPrintingOptions]);
}

// Inserts have no list of their own: IsElementUnavailable tests them by paper size and type alone.
void CSPConstraintMgr::CollectInsertOptions(IDataMgr*) {}

void CSPConstraintMgr::CollectExceptionOptions(IDataMgr* data) {
  CollectUnavailableOptions(data, "ExceptionDuplex", m_lists[kExceptionDuplexOptions]);
}

void CSPConstraintMgr::CollectPaperOptions(IDataMgr* data) {
  CollectUnavailableOptions(data, "SPPaperSize", m_lists[kPaperSizes]);
  CollectUnavailableOptions(data, "SPPaperType", m_lists[kPaperTypes]);
}

// Appends to \p list without emptying it; Refresh does that beforehand. Options in states other
// than 9 and 10 are left out.
void CSPConstraintMgr::CollectUnavailableOptions(IDataMgr* data, const char* feature,
                                                 std::vector<std::string>& list) {
  if (data == nullptr) return;
  CCstOptionsInfo info;
  data->GetConstrainedOptions(0, 0, feature, info);
  for (const CCstOptionsInfo::Entry& entry : info.GetList())
    if (entry.state == 10 || entry.state == 9) list.push_back(entry.option);
}

void CSPConstraintMgr::Refresh(IDataMgr* data) {
  // Emptied even without a data manager, so that no answers of an earlier refresh linger.
  for (auto& list : m_lists) list.clear();
  if (data == nullptr) return;
  // Has to stand before the Collect calls and to be a named object: a temporary would reset the
  // flags at the end of this statement, before the options are read.
  SpcmOpenFlagsGuard open(data);
  CollectCoverOptions(data);
  CollectInsertOptions(data);
  CollectExceptionOptions(data);
  CollectPaperOptions(data);
}

}  // namespace Qvpf
