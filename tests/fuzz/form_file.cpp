// tests/fuzz/form_file.cpp - form files of the form registration
// Byte 0 chooses where the file is cut (the whole file, or a prefix of it); bytes 1-8 are
// a name of up to four UTF-16 units and its extension comes from bytes 9-16 (other
// characters than letters, digits and points become "x"); the rest is the
// file. A body that is found must lie inside the file and end at a universal exit in the
// file's last 1024 bytes; the document name is always the name itself or a prefix of it.

#include "qvui/entry/registerform.h"

#include "host/host.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::u16string Units(const uint8_t* data, size_t count) {
  std::u16string text;
  for (size_t i = 0; i < count; ++i) {
    const char16_t c = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    if (c == 0) break;
    // Letters, digits and points only: every such name can be made on the drive.
    const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                       (c >= u'0' && c <= u'9') || c == u'.';
    text.push_back(plain ? c : u'x');
  }
  return text;
}

void Check(const std::u16string& path, const std::string& bytes, const std::u16string& ext) {
  const auto real = host::hostPath(path);
  std::ofstream(real, std::ios::binary | std::ios::trunc) << bytes;
  Qvpf::CQvFormFile file;
  if (!file.Open(path.c_str(), Qvpf::CQvFile::kModeRead, ext)) std::abort();
  const std::u16string full = path.substr(path.rfind(u'\\') + 1);
  const std::u16string name = file.GetDocumentName();
  if (full.compare(0, name.size(), name) != 0) std::abort();
  if (name.size() != full.size() && name.size() + 4 != full.size()) std::abort();
  if (!file.FindPdlBody()) return;
  const DWORD size = file.GetFileSize(), exit = file.GetExitOffset();
  if (size != bytes.size() || file.GetBodyStart() > size || exit >= size) std::abort();
  if (size - exit > 1024 || bytes.compare(exit, 9, "\x1B%-12345X") != 0) std::abort();
  if (file.GetBodyKind() < 1 || file.GetBodyKind() > 3) std::abort();
  if (bytes.find('\0', exit) != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 17 || size > 65536) return 0;
  static const bool made = [] {
    std::filesystem::create_directories(host::hostPath(u"C:\\Forms"));
    return true;
  }();
  (void)made;
  std::u16string name = Units(data + 1, 4);
  if (name.empty()) name.push_back(u'f');
  const std::u16string ext = Units(data + 9, 4);
  const std::string bytes(reinterpret_cast<const char*>(data) + 17, size - 17);
  const std::u16string path = u"C:\\Forms\\" + name + ext;
  Check(path, bytes, ext);
  // The same file cut short.
  Check(path, bytes.substr(0, bytes.size() * data[0] / 255), ext);
  return 0;
}
