// pf/render/job/include/qvrender/jobinfo_render.h - the job-information comment record of
// a render context
// The record hangs off the context (PgJobState::jobInfo); it is made at start of document,
// takes one entry per physical page, receives the job values at the end of the job and
// is freed at end of document. 0 or -1 unless stated.
#pragma once

#include "qvjobticket/jobinfo_comments.h"
#include "qvrender/render_pdev.h"

namespace Qvpf {

/// The context's record, or null.
JobInfoComments* JobInfoOf(RenderPDev* pdev);
/// Makes the record when the context has none (one carried over by a reset stays) and
/// sets its line end. -1 for a missing context or when memory cannot be had.
int JobInfoCreate(RenderPDev* pdev);
/// The entry of the physical page being started; \p customSize when its PCL XL media is a
/// custom size.
int JobInfoAddPage(RenderPDev* pdev, BOOL customSize);
/// The entry of the fax cover page inserted at the job header; adds one sheet written.
int JobInfoAddInsertedPage(RenderPDev* pdev);
/// Fills the job values from the context. Does nothing without a record; always 0.
int JobInfoSetJobValues(RenderPDev* pdev);
/// Frees the record and its page table.
void JobInfoDestroy(RenderPDev* pdev);

}  // namespace Qvpf
