// pf/framework/src/vnf/vnf_file.h - whole-file read of the description parser and reader
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Qvpf::vnf {

/// Reads up to \p maxBytes of the file at \p path (CQvFile, read mode) into \p bytes;
/// false when it cannot be opened.
bool ReadFileBytes(const std::u16string& path, std::string& bytes, size_t maxBytes = SIZE_MAX);

}  // namespace Qvpf::vnf
