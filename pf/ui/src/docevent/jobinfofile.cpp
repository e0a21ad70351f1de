// pf/ui/src/docevent/jobinfofile.cpp - writing the job-information file

#include "qvui/docevent/jobinfofile.h"

#include "win/file.h"

namespace Qvpf {

bool WriteOwnerOnlyFile(const std::u16string& path, uint32_t size, const BYTE* data) {
  if (data == nullptr && size != 0) return false;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = size == 0 || (WriteFile(file, data, size, &written, nullptr) && written == size);
  const bool closed = CloseHandle(file) != FALSE;
  if (ok && closed) return true;
  DeleteFileW(path.c_str());
  return false;
}

HRESULT RunServerFeatureQuery(bool* found) {
  if (found != nullptr) *found = false;
  return E_NOTIMPL;
}

}  // namespace Qvpf
