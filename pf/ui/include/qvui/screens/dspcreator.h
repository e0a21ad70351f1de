// pf/ui/include/qvui/screens/dspcreator.h - the screens' factory, as far as pages need it
// CDspCreator::CreatePropPage makes the page of a modal sheet by its template name.
// Until the factory's own page classes exist, every template of layout type 4 gets a
// plain CDspPropPage.
#pragma once

#include "win/types.h"

#include <string>

namespace Qvpf {

class CDspPropPage;
class CSystemUIInfo;
class IDataMgr;

class CDspCreator {
 public:
  /// \returns a new page (owned by the caller), null for a name that is not a page.
  static CDspPropPage* CreatePropPage(CSystemUIInfo* info, IDataMgr* data, bool mayChange,
                                      const std::string& name);
};

/// Whether the selected job type has its entries; asks for a missing one. \returns false
/// when it asked. Until the job-type checks exist nothing is missing.
bool CheckJobTypeSettings(IDataMgr* data, CSystemUIInfo* info, HWND owner);

}  // namespace Qvpf
