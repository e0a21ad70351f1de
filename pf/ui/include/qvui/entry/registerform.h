// pf/ui/include/qvui/entry/registerform.h - form registration
// A form is registered by sending the page-description part of a print file, found
// between the file's own job-control lines, to the printer as a RAW job of its own,
// wrapped in a new job header and trailer made from a job-information record of the form.
// On the way the accounting credentials are asked for when the settings need them and
// the job is announced to the job-management library when that is in use.
#pragma once

#include "qvpf/jobinfo.h"
#include "qvpf/qvfile.h"
#include "qvui/docevent/docevent.h"
#include "qvui/screens/uicommand.h"
#include "win/types.h"

#include <cstdint>
#include <string>

namespace Qvpf {

class CBJCLMaker;
class IDataMgr;
class IDeviceModelMgr;
class QuenlibJobInfo;

/// Body kinds of a form file.
inline constexpr int32_t kFormBodyPlLine = 1;       ///< a "@PL>" line names the language
inline constexpr int32_t kFormBodyEnterLine = 2;    ///< a "@PJL ENTER LANGUAGE=" line does
inline constexpr int32_t kFormBodyJobInfoTail = 3;  ///< the file ends with a job-info trailer

/// The form file: its path, the filter's extension and where its body lies.
class CQvFormFile : public CQvFile {
 public:
  CQvFormFile() = default;

  /// Keeps \p path, opens the file (\p mode as CQvFile::Open) and, when it opened, keeps
  /// \p extension. \returns false when it cannot be opened.
  virtual bool Open(LPCWSTR path, int mode, const std::u16string& extension);
  using CQvFile::Open;

  /// The file name after the last backslash, a four-character extension cut off when the
  /// name ends with it (only for a file that opened).
  std::u16string GetDocumentName() const;
  /// Finds the body: after the first language line (lines of at most 1024 bytes) up to
  /// the last universal exit within the file's last 1024 bytes (no zero byte among them);
  /// a job-information trailer there makes the body run to the end. Files of 2 GB or more
  /// are refused (the offsets are 32-bit). \returns false when there is none.
  bool FindPdlBody();
  /// Moves the read position to \p offset. \returns false when it cannot.
  bool Seek(DWORD offset);

  int32_t GetBodyKind() const { return m_kind; }
  DWORD GetBodyStart() const { return m_bodyStart; }
  DWORD GetExitOffset() const { return m_exitOffset; }
  DWORD GetFileSize() const { return m_fileSize; }

 private:
  std::u16string m_path;
  std::u16string m_extension;
  int32_t m_kind = 0;
  DWORD m_bodyStart = 0;
  DWORD m_exitOffset = 0;
  DWORD m_fileSize = 0;
};

/// The spooler handle of a registration: aborted and closed unless the job was finished.
class CFormPrinter {
 public:
  CFormPrinter() = default;
  CFormPrinter(const CFormPrinter&) = delete;
  CFormPrinter& operator=(const CFormPrinter&) = delete;
  ~CFormPrinter();

  HANDLE m_printer = nullptr;
  uint8_t m_started = 0;
};

/// The forms tab's registration of one form file.
class CUICmd_RegisterForm : public CUICommand {
 public:
  /// \p data is not owned; \p owner owns the prompts; \p path is the form file.
  CUICmd_RegisterForm(IDataMgr* data, HWND owner, std::u16string path)
      : m_data(data), m_owner(owner), m_path(std::move(path)) {}
  ~CUICmd_RegisterForm() override;

  /// Opens the file with the extension of "FormBrowseFilter" and sends the form.
  /// \returns 1 when the form was sent, 0 otherwise.
  int64_t Execute() override;
  /// The registration's steps. \returns 0, or -1 after the job was aborted (or never
  /// started).
  int SendForm(IDeviceModelMgr* manager, CQvFormFile& file);

  /// The accounting pop-up or the accounting tool's prompt. \returns false when the user
  /// cancelled or the prompt failed.
  bool CheckAccounting();
  /// The form's job-information record. \returns false when the printer's port and name
  /// cannot be read.
  bool FillJobInfo(IDeviceModelMgr* manager, const std::u16string& documentName);
  /// Whether "UseTobrin" is not "Off" and the job-management library can be bound.
  bool IsJobManagementAvailable(IDeviceModelMgr* manager);
  bool WriteHeader(HANDLE printer, CBJCLMaker& maker);
  bool WriteBody(HANDLE printer, CQvFormFile& file);
  bool WriteTrailer(HANDLE printer, CBJCLMaker& maker);

  JobInfoRecord& GetJobInfo() { return m_jobInfo; }
  bool IsPromptUsed() const { return m_promptUsed != 0; }

 private:
  IDataMgr* m_data;
  HWND m_owner;
  std::u16string m_path;
  uint32_t m_promptUsed = 0;
  JobInfoRecord m_jobInfo;
  DocEventCredentials m_credentials{};
};

}  // namespace Qvpf
