// tests/fuzz/job_container.cpp - the job's container of numbered items and its
// job-information block, as the UI plug-in's escapes and the job-information file hand
// them over: the whole input, then cut short, as a container; then as a block alone.

#include "qvrender/document_info.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (size_t n : {size, size / 2, size > 0 ? size - 1 : 0}) {
    std::vector<uint8_t> bytes(data, data + n);  // exact size: no slack to read into
    Qvpf::DocumentInfoUni info;
    info.ParseBlock(nullptr, static_cast<DWORD>(bytes.size()),
                    bytes.empty() ? nullptr : bytes.data(), nullptr);
    Qvpf::JobInfoRecord record;
    Qvpf::ParseJobInfoBlock(&record, bytes.empty() ? nullptr : bytes.data(),
                            static_cast<DWORD>(bytes.size()));
  }
  return 0;
}
