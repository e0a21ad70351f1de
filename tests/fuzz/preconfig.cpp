// tests/fuzz/preconfig.cpp - the pre-configuration ".cfg" and the fragment made from it
// Outside bytes as the sample printer's ".cfg": the fragment written from it must always
// parse and compile beside the description, whatever the file holds.

#include "fuzz_sample.h"

#include "qvpf/preconfig.h"
#include "qvpf/vnf_block.h"
#include "qvpf/vnf_tree.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {
constexpr char16_t kCfgPath[] = u"C:\\fuzz\\tq7140.cfg";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qvfuzz::SamplePrinter();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::WriteHostFile(kCfgPath, data, size);
  const Qvpf::CPreConfigInfo info(qvfuzz::SamplePrinter(), kCfgPath);
  std::string fragment;
  if (!info.WriteVnfFragment(fragment)) return 0;
  try {
    Qvpf::CVnfTree tree;
    tree.AddText(fragment, qvfuzz::SampleFolder(), u"PreConfig");
    Qvpf::CompileVnfTree(tree);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "the fragment does not parse (%s):\n%s", e.what(), fragment.c_str());
    std::abort();
  }
  return 0;
}
