// tests/fuzz/dfax_reply.cpp - the direct-fax library's reply and record
// The bytes are a reply text split into the fax fields and, from byte 0's count of texts,
// the strings of a fax information record that is packed into its copy. The copy must
// hold its strings inside the block and give its multi-string back unchanged.

#include "qvpf/jobinfo.h"
#include "qvui/docevent/docevent.h"
#include "qvui/entry/dfaxproxy.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 8192) return 0;
  const std::string reply(reinterpret_cast<const char*>(data) + 1,
                          strnlen(reinterpret_cast<const char*>(data) + 1, size - 1));
  Qvpf::JobInfoRecord record;
  Qvpf::SplitFaxReply(reply, record);

  // The rest as UTF-16 strings split at zero units: the first ones make the multi-string,
  // the next ones the seven texts.
  std::vector<std::u16string> strings(1);
  for (size_t i = 1; i + 1 < size; i += 2) {
    const char16_t c = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (c == 0)
      strings.emplace_back();
    else
      strings.back().push_back(c);
  }
  const size_t listed = data[0] % 4;
  std::u16string joined;
  std::vector<std::u16string> list;
  for (size_t i = 0; i < listed && i < strings.size(); ++i)
    if (!strings[i].empty()) {
      list.push_back(strings[i]);
      joined += strings[i] + u'\0';
    }
  joined.push_back(u'\0');
  Qvpf::DFaxInfoRecord in{};
  in.value = data[0];
  in.list = list.empty() ? nullptr : reinterpret_cast<const WCHAR*>(joined.c_str());
  for (size_t t = 0; t < 7 && listed + t < strings.size(); ++t)
    in.texts[t] = reinterpret_cast<const WCHAR*>(strings[listed + t].c_str());
  const size_t needed = Qvpf::PackedDFaxInfoSize(in);
  std::vector<BYTE> block(needed);
  if (Qvpf::PackDFaxInfo(in, block.data(), needed) != needed) std::abort();
  Qvpf::DFaxInfoRecord out{};
  std::memcpy(&out, block.data(), sizeof out);
  const BYTE* begin = block.data();
  const BYTE* end = block.data() + needed;
  for (const WCHAR* t : out.texts)
    if (t != nullptr &&
        (reinterpret_cast<const BYTE*>(t) < begin || reinterpret_cast<const BYTE*>(t) >= end))
      std::abort();
  std::vector<std::u16string> back;
  Qvpf::CDFaxHandlerProxy::SplitMultiString(block.data(), back);
  if (back != list) std::abort();
  // A block too small for the strings stops inside it.
  if (needed > sizeof out) {
    std::vector<BYTE> small(needed - 1);
    if (Qvpf::PackDFaxInfo(in, small.data(), small.size()) > small.size()) std::abort();
  }
  return 0;
}
