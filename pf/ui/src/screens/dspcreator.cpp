// pf/ui/src/screens/dspcreator.cpp - the pages of modal sheets and the job-type check
#include "qvui/screens/dspcreator.h"

#include "qvpf/datamgr.h"
#include "qvui/screens/dsptab.h"

namespace Qvpf {

CDspPropPage* CDspCreator::CreatePropPage(CSystemUIInfo* info, IDataMgr* data, bool mayChange,
                                          const std::string& name) {
  constexpr int32_t kLayoutPropPage = 4;
  if (data == nullptr || data->GetLayoutTypeID(name) != kLayoutPropPage) return nullptr;
  return new CDspPropPage(info, data, name, mayChange);
}

bool CheckJobTypeSettings(IDataMgr*, CSystemUIInfo*, HWND) { return true; }

}  // namespace Qvpf
