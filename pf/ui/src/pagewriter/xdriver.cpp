// pf/ui/src/pagewriter/xdriver.cpp - the writers' output and the ASCII85 row text
#include "qvui/pagewriter/xdriver.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {

// Sends the writers' bytes to an attached spooler, which is emptied on attaching and not owned
// here; without one, appending fails. Ascii85Row separately turns a row of bytes into ASCII85
// text.
void CXDriver::AttachOutput(CXSpooler* output) {
  m_output = output;
  if (m_output != nullptr) m_output->Block().Clear();
}

bool CXDriver::AppendBytes(const void* data, size_t len) {
  if (m_output == nullptr) return false;
  return m_output->Block().Append(data, len);
}

bool CXDriver::AppendText(const char* text) {
  if (text == nullptr) return true;
  return AppendBytes(text, std::strlen(text));
}

std::string Ascii85Row(std::span<const uint8_t> bytes) {
  std::string out;
  // The extra 7 covers up to five characters of a partial group plus the closing "~>".
  out.reserve(bytes.size() / 4 * 5 + 7);
  for (size_t i = 0; i < bytes.size(); i += 4) {
    const size_t n = std::min<size_t>(4, bytes.size() - i);
    uint32_t group = 0;
    for (size_t k = 0; k < 4; ++k) group = group << 8 | (k < n ? bytes[i + k] : 0);
    if (n == 4 && group == 0) {
      out += 'z';
      continue;
    }
    char digits[5];
    for (int k = 4; k >= 0; --k) {
      digits[k] = static_cast<char>('!' + group % 85);
      group /= 85;
    }
    // A partial group of n bytes is padded with zeros and written as n + 1 digits. One zero byte
    // gives "!!", while four give "z".
    out.append(digits, n + 1);
  }
  out += "~>";
  return out;
}

}  // namespace Qvpf
