// pf/render/job/src/jobinfo_page_standin.cpp - interim page entry of the job information
// Keeps only the number of pages added and the custom-size flag of the last one, which the
// job information's own code replaces.

#include "qvrender/jobinfo_page.h"
#include "qvrender/jobinfo_page_standin.h"

namespace Qvpf {

JobInfoPageLog g_jobInfoPageLog{};

int JobInfoAddPage(RenderPDev* pdev, int customSize) {
  if (pdev == nullptr) return -1;
  ++g_jobInfoPageLog.pages;
  g_jobInfoPageLog.lastCustomSize = customSize;
  return 0;
}

}  // namespace Qvpf
