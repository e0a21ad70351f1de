// pf/render/job/include/qvrender/pdev_jcl.h - the job-control text of a job and the
// output-bin mapping the job information asks for
#pragma once

#include "win/types.h"

namespace Qvpf {

class COemPDEVUni;
class IDeviceModelMgr;
class JobInfoRecord;
struct JclPageCounts;

/// The job header (\p header set) or trailer text: the job information filled first when
/// it holds none yet, the output-bin mapping run, then (BPIF switch on) the XML job ticket
/// followed by the PJL lines. \returns true with a new GlobalAlloc block (exactly the
/// text's bytes, for GlobalFree) in \p out and its size; false without document
/// information or when the text is empty.
bool PdevGetJclData(COemPDEVUni* pdev, BYTE** out, DWORD* size, bool header, JclPageCounts* counts);

/// Unless "PDLKind" is "PS": ApplyJobOutputBin with text field 25 of \p record, the job
/// settings refreshed when that changed them; then "OffsetStacking" "None" when
/// "OutputMethod" holds "MailBin". \returns whether the mapping changed the settings.
bool PdevApplyJobOutputBin(IDeviceModelMgr* manager, JobInfoRecord* record);

/// Only when "SpecifyMailboxBin" is "System", \p text differs from "OutputMethod" and holds
/// "MailBin", and "OutputMethod" holds "MailBin" or "OutputBin" is "TopTray" or
/// "CenterTray": "OutputMethod" becomes \p text and "OutputBin" \p text with its fourth
/// character made "n" ("MailBin1" -> "MainBin1"). \returns true when both were accepted.
bool ApplyJobOutputBin(IDeviceModelMgr* manager, const char* text);

}  // namespace Qvpf
