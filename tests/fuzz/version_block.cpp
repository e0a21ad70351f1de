// tests/fuzz/version_block.cpp - version blocks through VerQueryValueW
// The bytes are a block as GetFileVersionInfoW copies it; a block that claims more bytes
// than it holds is not one a caller could be given. Every answered value must lie inside
// the block, and the About dialog's queries are asked in turn.

#include "win/version.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Query(const std::vector<uint8_t>& block, const char16_t* path, size_t unit) {
  void* value = nullptr;
  UINT length = 0;
  if (VerQueryValueW(block.data(), path, &value, &length) == FALSE) return;
  const auto* at = static_cast<const uint8_t*>(value);
  const size_t claimed = uint16_t(block[0] | block[1] << 8);
  if (at < block.data() || at + length * unit > block.data() + claimed) std::abort();
  volatile uint8_t sink = 0;
  for (size_t i = 0; i < length * unit; ++i) sink = sink ^ at[i];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 65535) return 0;
  if (size_t(data[0] | data[1] << 8) > size) return 0;
  const std::vector<uint8_t> block(data, data + size);
  Query(block, u"\\", 1);
  Query(block, u"\\VarFileInfo\\Translation", 1);
  Query(block, u"\\StringFileInfo\\040904b0\\LegalCopyRight", 2);
  Query(block, u"\\StringFileInfo\\040904b0\\ProductVersion", 2);
  return 0;
}
