// pf/framework/src/vnf/vnf_file.h - file access of the description parser and cache
// The few file and text operations the description code needs, in one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Qvpf::vnf {

/// Reads up to \p maxBytes of the file at \p path into \p bytes; false when it cannot
/// be opened.
bool ReadFileBytes(const std::u16string& path, std::string& bytes, size_t maxBytes = SIZE_MAX);

/// Low 32 bits of the file's size from its find data; 0 when nothing matches.
uint32_t FileSizeByFind(const std::u16string& path);

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

}  // namespace Qvpf::vnf
