// pf/framework/src/vnf/vnf_file.h - file access of the description parser and cache
// The few file and text operations the description code needs, in one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "win/file.h"

namespace Qvpf::vnf {

/// Reads up to \p maxBytes of the file at \p path into \p bytes; false when it cannot
/// be opened.
bool ReadFileBytes(const std::u16string& path, std::string& bytes, size_t maxBytes = SIZE_MAX);

/// Low 32 bits of the file's size from its find data; 0 when nothing matches.
uint32_t FileSizeByFind(const std::u16string& path);

/// FindFirstFileW on \p path, then FindClose: true with \p data filled on a match.
bool FindData(const std::u16string& path, WIN32_FIND_DATAW& data);

/// Creates or truncates the file at \p path and writes \p size bytes; \returns the count
/// written, 0 when it cannot be opened.
uint32_t WriteFileBytes(const std::u16string& path, const void* bytes, uint32_t size);

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

}  // namespace Qvpf::vnf
