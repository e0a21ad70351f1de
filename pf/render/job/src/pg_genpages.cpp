// pf/render/job/src/pg_genpages.cpp - the generated text pages in front of the document
// One physical page for each entry of the render context's text table, written once per
// job right after the job header: the title or the data file as the generated-page mode
// says, then the text block.

#include "qvrender/gen_page.h"
#include "qvrender/pg_job.h"
#include "qvrender/pg_services.h"

namespace Qvpf {

namespace {

int PgWriteGeneratedPage(RenderPDev* pdev, const GenPageDestination& destination) {
  const LONG mode = pdev->jobSettings.colorMode;
  const BYTE color = mode == 1 || mode == 2 ? static_cast<BYTE>(mode) : BYTE{1};
  BYTE source = 0, size = 0;
  FLOAT width = 0, length = 0;
  int result = PgMediaSourceCode(pdev, pdev->layout.inputTray, &source);
  result |= PgMediaSize(pdev, &pdev->layout.physical, &size, &width, &length);
  if (result != 0) return -1;
  if (PgBeginPhysicalPage(pdev, color, source, size, width, length) != 0) return -1;
  if (pdev->genPageMode == kGenPageModeTitle) result |= GenPageWriteTitle(pdev);
  if (pdev->genPageMode == kGenPageModeDataFile) result |= GenPageWriteDataFile(pdev);
  if (GenPageWriteTextPage(pdev, &destination) != 0) result = -1;
  result |= PgEndPhysicalPage(pdev);
  return result != 0 ? -1 : 0;
}

}  // namespace

int GenPageWriteDestinationPages(RenderPDev* pdev) {
  const GenPageTextTable* table = pdev != nullptr ? pdev->genPageTable : nullptr;
  if (table == nullptr || pdev->genPageMode == 0) return 0;
  GenPageDestination destination{};
  for (size_t i = 0; i < sizeof destination.sharedTextA / sizeof(WCHAR); ++i)
    destination.sharedTextA[i] = table->sharedTextA[i];
  for (size_t i = 0; i < sizeof destination.sharedTextB / sizeof(WCHAR); ++i)
    destination.sharedTextB[i] = table->sharedTextB[i];
  for (WORD n = 0; GenPageGetTextEntry(table, n, &destination.entry) == 1; ++n)
    if (PgWriteGeneratedPage(pdev, destination) != 0) return -1;
  return 0;
}

}  // namespace Qvpf
