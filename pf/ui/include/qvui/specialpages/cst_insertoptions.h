// pf/ui/include/qvui/specialpages/cst_insertoptions.h - the rule of the insert position
// CCstHandler_InsertOptions is the state source of "CMB_D036_InsertOptions" and of the
// page-list edit boxes: while several inserts or exceptions are edited at once (the list
// model of key 0 in multi-edit) they are shown disabled.
#pragma once

#include "qvpf/cst_handler.h"

namespace Qvpf {

class IDataMgr;

class CCstHandler_InsertOptions : public CCstHandler_Override {
 public:
  CCstHandler_InsertOptions(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}

  /// 9 (dimmed) in multi-edit, else the wrapped handler's state.
  int32_t GetFeatureState(const char* feature) override;

  IDataMgr* GetDataMgr() const { return m_data; }

 private:
  IDataMgr* m_data;
};

}  // namespace Qvpf
