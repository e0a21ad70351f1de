// pf/render/job/src/esc_streamdata.cpp - the job-information file read at start of document

#include "qvrender/esc_streamdata.h"

#include "qvpf/attrquery.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/jobinfo_filename.h"
#include "qvpf/qvfile.h"
#include "qvrender/document_info.h"
#include "qvrender/oem_pdev.h"
#include "win/file.h"

#include <new>
#include <vector>

namespace Qvpf {

// A file that cannot be opened reads as 0 and so counts as success here; false means there is no
// object, no document information, no file name, or a failed read.
bool CEscapeStreamData::HandleJobInfoFile(DEVOBJ* devobj, DWORD jobId, SURFOBJ* surface) {
  COemPDEVUni* object = PdevObjectOf(devobj);
  if (object == nullptr || object->GetDocumentInfo() == nullptr) return false;
  std::u16string path;
  if (!GetJobInfoFileName(object->m_printer, jobId, &path)) return false;
  return ReadJobInfoFile(object->GetDeviceModelMgr(), object->GetDocumentInfo(), path, surface) >=
         0;
}

bool CEscapeStreamData::GetJobInfoFileName(HANDLE printer, DWORD jobId, std::u16string* path) {
  return GetJobInfoFilePath(printer, jobId, path);
}

// Answers the file's size once its bytes were read, 0 when there is nothing to fill or open, and
// -1 when reading failed. The outcome of the parse does not change the answer.
LONG CEscapeStreamData::ReadJobInfoFile(IDeviceModelMgr* manager, DocumentInfoBase* info,
                                        const std::u16string& path, SURFOBJ* surface) {
  if (info == nullptr) return 0;
  CQvFile file;
  if (!file.Open(path.c_str(), CQvFile::kModeRead)) return 0;
  // The file is the job's alone: it goes whether or not it could be read.
  auto drop = [&](LONG result) {
    // Closed before the delete, because Windows refuses to delete a file that is open without
    // delete sharing.
    file.Close();
    DeleteFileW(path.c_str());
    return result;
  };
  const DWORD size = file.GetSize();
  // Read takes its count as an int, so a larger size could not be passed to it.
  if (size > 0x7FFFFFFFu) return drop(-1);
  std::vector<BYTE> bytes;
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return drop(-1);
  }
  if (size != 0 && file.Read(bytes.data(), static_cast<int>(size)) != static_cast<int>(size))
    return drop(-1);
  info->ParseBlock(manager, size, bytes.data(), surface);
  return drop(static_cast<LONG>(size));
}

}  // namespace Qvpf
