// pf/framework/src/jobinfo/jobinfo_filename.cpp - the name of a job's job-information file
// Both plug-ins build it here, so that the file the UI plug-in writes for a job is the
// one the rendering plug-in reads.

#include "qvpf/jobinfo_filename.h"

#include "qvpf/attrquery.h"
#include "qvpf/driverinfo.h"

#include <cstring>

namespace Qvpf {

// Turns a spooler job's submission time, user name and machine name into a fixed-size key and
// spells that key out as a file name. SetFromJob must come first, since GetFileName fails until a
// job has been taken in. The free functions fetch the job from the spooler and run both steps.
int CJobInfoFileName::SetFromJob(const JOB_INFO_1W* job) {
  std::memset(m_key, 0, sizeof m_key);
  m_valid = false;
  if (job == nullptr) return 0;
  const SYSTEMTIME& t = job->Submitted;
  // Numbers go in low byte first: the year 2025, 0x07E9, is stored as 0xE9, 0x07.
  m_key[0] = uint8_t(t.wYear);
  m_key[1] = uint8_t(t.wYear >> 8);
  m_key[2] = uint8_t(t.wMonth);
  m_key[3] = uint8_t(t.wDay);
  m_key[4] = uint8_t(t.wHour);
  m_key[5] = uint8_t(t.wMinute);
  m_key[6] = uint8_t(t.wSecond);
  m_key[7] = uint8_t(t.wMilliseconds);
  m_key[8] = uint8_t(t.wMilliseconds >> 8);
  auto put = [this](size_t at, const WCHAR* text, size_t keep, bool last) {
    if (text == nullptr) return;
    size_t n = 0;
    while (text[n] != 0) ++n;
    const WCHAR* from = text;
    // Long names are cut to keep characters: of a 25-character user name the last 20 stay, of a
    // machine name the first 15. Short names leave zeros behind them.
    if (n > keep) {
      if (last) from = text + (n - keep);
      n = keep;
    }
    for (size_t i = 0; i < n; ++i) {
      m_key[at + 2 * i] = uint8_t(from[i]);
      m_key[at + 2 * i + 1] = uint8_t(from[i] >> 8);
    }
  };
  // The user name fills bytes 9 to 48 at most, so 49 and 50 stay zero before the machine name.
  put(9, job->pUserName, 20, true);
  put(51, job->pMachineName, 15, false);
  m_valid = true;
  return 0;
}

// The caller's buffer needs two characters per key byte, four for the extension and one for the
// terminator.
HRESULT CJobInfoFileName::GetFileName(WCHAR* out) const {
  if (out == nullptr || !m_valid) return E_FAIL;
  static constexpr char kDigits[] = "01234567890ABCDEF";
  size_t o = 0;
  for (uint8_t b : m_key) {
    out[o++] = static_cast<WCHAR>(kDigits[b >> 4]);
    out[o++] = static_cast<WCHAR>(kDigits[b & 0xF]);
  }
  for (const char* e = ".fif"; *e != 0; ++e) out[o++] = static_cast<WCHAR>(*e);
  out[o] = 0;
  return S_OK;
}

bool GetJobInfoFileNameOfJob(HANDLE printer, DWORD jobId, std::u16string* name) {
  if (printer == nullptr || name == nullptr) return false;
  CJobInfoBuf job(printer, jobId, 1);
  if (!job.Refresh()) return false;
  CJobInfoFileName key;
  key.SetFromJob(job.Get<JOB_INFO_1W>());
  WCHAR file[kJobInfoFileNameChars] = {};
  if (key.GetFileName(file) != S_OK) return false;
  *name = file;
  return true;
}

// The folder must already end in a separator, as none is added. On failure the path is left
// untouched.
bool GetJobInfoFilePath(HANDLE printer, DWORD jobId, std::u16string* path) {
  std::u16string name, folder;
  if (path == nullptr || !GetJobInfoFileNameOfJob(printer, jobId, &name) ||
      !GetUserTempFolder(&folder))
    return false;
  *path = folder + name;
  return true;
}

}  // namespace Qvpf
