// pf/render/src/output/out_jobbytes.cpp - raw bytes into the job output

#include "qvrender/rm_output.h"

// Appends raw bytes to the job's output stream, refusing them unless page output has begun; zero
// bytes then succeed.
int OutWriteJobBytes(Qvpf::RenderPDev* pdev, DWORD length, const void* bytes) {
  if (!Qvpf::RenderPDevIsValid(pdev) || (pdev->pageState & Qvpf::kPageOutputBegun) == 0) return -1;
  if (length == 0) return 0;
  return OutWrite(pdev->output, length, bytes) == static_cast<int>(length) ? 0 : -1;
}
