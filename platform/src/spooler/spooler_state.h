// platform/src/spooler/spooler_state.h - what the spooler's files share
#pragma once

#include "host/spooler.h"

#include <vector>

namespace qv {

/// The 118 predefined forms (predefined_forms.cpp).
const std::vector<host::Form>& predefinedFormTable();

/// The print processor's hold on a spooled job: \p printer's handle writes into the
/// existing job \p jobId (its pages, WritePrinter, EndDocPrinter or AbortPrinter). false
/// when the job is unknown or another printer's, or the handle already has a job.
bool resumeSpooledJob(HANDLE printer, DWORD jobId);

}  // namespace qv
