// pf/ui/include/qvui/screens/dspadvanced.h - the advanced tabs of the printer's sheet
// Both are tree tabs; the tab factory makes them, and they build their tree at once. For
// now they add nothing to the tree tab but a plain subclass of their page.
#pragma once

#include "qvui/screens/dsptreetab.h"

#include <string>

namespace Qvpf {

/// "TAB_T007_Advanced".
class CDspAdvanced : public CDspTreeTab {
 public:
  /// Builds the tree (InitTree).
  CDspAdvanced(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
               bool mayChange);

  void SubclassPage(HWND page) override;
};

/// "TAB_T008_AdvancedConfiguration".
class CDspAdvancedConfiguration : public CDspTreeTab {
 public:
  /// Builds the tree (InitTree).
  CDspAdvancedConfiguration(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
                            bool mayChange);

  void SubclassPage(HWND page) override;
};

}  // namespace Qvpf
