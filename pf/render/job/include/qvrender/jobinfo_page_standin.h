// pf/render/job/include/qvrender/jobinfo_page_standin.h - what the interim page entry of
// the job information keeps
#pragma once

namespace Qvpf {

struct JobInfoPageLog {
  int pages;
  int lastCustomSize;
};
/// Pages added since it was last cleared.
extern JobInfoPageLog g_jobInfoPageLog;

}  // namespace Qvpf
