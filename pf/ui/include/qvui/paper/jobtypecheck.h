// pf/ui/include/qvui/paper/jobtypecheck.h - the job type's entries, asked for when missing
// A main tab is not left or applied while the selected job type lacks the data its job
// dialog takes (user id, passcode, mailbox number, document name, form name). The check
// itself is CheckJobTypeSettings (qvui/screens/dspcreator.h); this is how it opens the
// dialog on the field to fill.
#pragma once

#include "win/types.h"

#include <string>

namespace Qvpf {

class CSystemUIInfo;
class IDataMgr;

/// Runs job dialog \p dialogName over \p owner with the first focus on \p fieldName. The
/// secure and sample dialogs of a "PLW" device whose "JobType" is the administrator's
/// current default (customised, then pre-configured; "SamplePrint" asked before
/// "SecurePrint") run through the job-type command, every other through the plain dialog
/// command. Nothing happens when the dialog cannot be made.
void OpenJobSettingDialog(IDataMgr* data, CSystemUIInfo* info, HWND owner,
                          const std::string& dialogName, const std::string& fieldName);

}  // namespace Qvpf
