// pf/render/job/include/qvrender/jobinfo_page.h - the page entries of the job information
#pragma once

#include "qvrender/render_pdev.h"
#include "win/types.h"

namespace Qvpf {

/// Adds the values of the page being started to the job's information record; \p customSize
/// is nonzero when the page's media is written as a custom size. 0 or -1.
int JobInfoAddPage(RenderPDev* pdev, int customSize);

}  // namespace Qvpf
