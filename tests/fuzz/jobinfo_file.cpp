// tests/fuzz/jobinfo_file.cpp - the job-information file read at the start of a document
// Outside bytes as the job's file in the user's temporary folder, read whole by the
// rendering plug-in's reader into a document's information: it answers the file's size
// and the file is gone afterwards.

#include "fuzz_sample.h"

#include "qvrender/document_info.h"
#include "qvrender/esc_streamdata.h"
#include "win/file.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  static const std::u16string path = u"C:\\Users\\User\\AppData\\Local\\Temp\\QvJob0001.tmp";
  qvfuzz::WriteHostFile(path, data, size);
  Qvpf::CEscapeStreamData reader;
  Qvpf::DocumentInfoUni info;
  const LONG read = reader.ReadJobInfoFile(nullptr, &info, path, nullptr);
  if (read != static_cast<LONG>(size)) __builtin_trap();
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) __builtin_trap();
  return 0;
}
