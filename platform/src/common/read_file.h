// platform/src/common/read_file.h - a host file read whole in one read
#pragma once

#include <filesystem>
#include <fstream>

namespace qv {

/// The bytes of \p file, read in one piece into \p Bytes (a vector of bytes or a string);
/// empty when the file cannot be opened or read. (Reading through a stream iterator takes
/// a call per byte.)
template <typename Bytes>
Bytes readWholeFile(const std::filesystem::path& file) {
  Bytes out;
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return out;
  const std::streamoff size = in.tellg();
  if (size <= 0 || !in.seekg(0)) return out;
  out.resize(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
  out.resize(static_cast<size_t>(in.gcount()));
  return out;
}

}  // namespace qv
