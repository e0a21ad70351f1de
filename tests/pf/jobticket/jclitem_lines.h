// tests/pf/jobticket/jclitem_lines.h - running one job-attribute item, and its lines
// RunItem makes an item over a manager and a record and runs it once, as the header
// builder does; Attr and Pjl spell the mode-3 lines the items write.
#pragma once

#include "qvjobticket/jclitem.h"
#include "support/sample_manager.h"

#include <string>

namespace jcltest {

/// Runs an item of class \p T once in \p mode for \p pdl; \returns what it wrote.
template <class T>
std::string RunItem(Qvpf::IDeviceModelMgr* manager, Qvpf::JobInfoRecord* record, int32_t mode,
                    int32_t pdl) {
  T item(manager, record);
  std::string out = "stale";  // Run empties the result first
  return item.Run(out, mode, pdl);
}

/// "@PJL SET JOBATTR=\"@code=value\"" and the line end.
inline std::string Attr(const char* code, const char* value, const char* end = "\n") {
  return std::string("@PJL SET JOBATTR=\"@") + code + "=" + value + "\"" + end;
}

/// "@PJL SET name=value" and the line end.
inline std::string Pjl(const char* name, const char* value, const char* end = "\n") {
  return std::string("@PJL SET ") + name + "=" + value + end;
}

/// Items over the sample printer's manager, in mode 3.
class SampleItemTest : public pftest::SampleManagerTest {
 protected:
  template <class T>
  std::string Run(int32_t pdl = Qvpf::kJclPdlPclXl) {
    return RunItem<T>(&m_mgr, m_record.get(), Qvpf::kJclModePjlAttr, pdl);
  }
};

}  // namespace jcltest
