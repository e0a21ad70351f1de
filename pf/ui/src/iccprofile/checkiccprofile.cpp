// pf/ui/src/iccprofile/checkiccprofile.cpp - CCommCheckICCProFile
#include "qvui/iccprofile/checkiccprofile.h"

#include "qvpf/codepage.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/qvfile.h"
#include "win/error.h"
#include "win/file.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace Qvpf {
namespace {

// Decides whether a chosen colour profile file may be used. The path's length is checked first,
// then that it names an ordinary file that opens, and last a few four-character signatures in the
// header read from its start. Each outcome is recorded in m_result before CheckProfileFile
// returns.
constexpr int kHeaderBytes = 132;

// Only the first value counts, and digits are read up to the first other character, so "64 x"
// gives 64. A missing manager, value or number gives 0, which refuses every path.
int64_t MaxLength(IDeviceModelMgr* manager, const std::string& feature) {
  std::vector<std::string> values;
  if (manager == nullptr ||
      FAILED(manager->GetFeatureKeywordValue(feature, "*MaxLength:", values)) || values.empty())
    return 0;
  int64_t n = 0;
  const std::string& text = values.front();
  const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
  return r.ec == std::errc() ? n : 0;
}

// Files only: device and long-path names ("\\.\", "\\?\") and folders are not opened.
bool IsOrdinaryFile(const std::u16string& path) {
  if (path.size() >= 4 && path[0] == u'\\' && path[1] == u'\\' &&
      (path[2] == u'.' || path[2] == u'?') && path[3] == u'\\')
    return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Is(const BYTE* header, size_t at, const char* sig) {
  return std::memcmp(header + at, sig, 4) == 0;
}

}  // namespace

bool CCommCheckICCProFile::CheckProfileFile() {
  const int64_t limit = MaxLength(m_manager, m_feature);
  // The limit is compared with the length in UTF-8 bytes, so a non-ASCII character counts as two
  // or more.
  const std::string name = WideToUtf8(m_path);
  if (name.empty() || static_cast<int64_t>(name.size()) > limit) {
    m_result = kBadName;
    return false;
  }
  m_result = kChecking;
  CQvFile file;
  if (!IsOrdinaryFile(m_path) || !file.Open(m_path.c_str(), CQvFile::kModeRead)) {
    m_result = kCannotOpen;
    return false;
  }
  BYTE header[kHeaderBytes];
  if (file.Read(header, kHeaderBytes) != kHeaderBytes) {
    m_result = kTooShort;
    return false;
  }
  if (Is(header, 36, "acsp")) {
    m_result = kAcceptedIcc;
  } else if (Is(header, 36, "nicc")) {
    m_result = kAcceptedNicc;
  } else {
    m_result = kBadSignature;
    return false;
  }
  // The accepted code is kept so that the checks below can overwrite it; the result is true only
  // if none did.
  const int32_t accepted = m_result;
  if (!Is(header, 16, "RGB "))
    m_result = kBadSpaceOrClass;
  else if (!Is(header, 20, "XYZ ") && !Is(header, 20, "Lab "))
    m_result = kBadConnection;
  else if (!Is(header, 12, "mntr") && !Is(header, 12, "scnr"))
    m_result = kBadSpaceOrClass;
  return m_result == accepted;
}

}  // namespace Qvpf
