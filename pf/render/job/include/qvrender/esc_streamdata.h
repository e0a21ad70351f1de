// pf/render/job/include/qvrender/esc_streamdata.h - the job-information file of a job
// When the job is rendered in another process than the application's, the UI plug-in
// leaves the container of the job in a file of the user's temporary folder named after
// the job (CJobInfoFileName); the rendering plug-in reads and deletes it at start of
// document.
#pragma once

#include "win/printoem.h"
#include "win/types.h"
#include "win/winddi.h"

#include <string>

namespace Qvpf {

class IDeviceModelMgr;
class DocumentInfoBase;

class CEscapeStreamData {
 public:
  CEscapeStreamData() = default;
  CEscapeStreamData(const CEscapeStreamData&) = delete;
  CEscapeStreamData& operator=(const CEscapeStreamData&) = delete;
  virtual ~CEscapeStreamData() = default;

  /// The file of job \p jobId read into the PDEV object's document information. true
  /// when the file was read (its size is 0 or more).
  virtual bool HandleJobInfoFile(DEVOBJ* devobj, DWORD jobId, SURFOBJ* surface);
  /// The job's file name (GetJobW level 1, CJobInfoFileName) in the user's temporary
  /// folder. false when any step fails.
  virtual bool GetJobInfoFileName(HANDLE printer, DWORD jobId, std::u16string* path);
  /// Reads the whole file, parses it as a container into \p info, closes and deletes it
  /// (also when it could not be read whole). \returns its size; 0 when it is not there
  /// or cannot be opened; -1 when it could not be held or fully read.
  virtual LONG ReadJobInfoFile(IDeviceModelMgr* manager, DocumentInfoBase* info,
                               const std::u16string& path, SURFOBJ* surface);
};

}  // namespace Qvpf
