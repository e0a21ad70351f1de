// tests/fuzz/vnf_text.cpp - the description text parser and compiler
// Outside text is parsed as one more description file of the sample driver folder (so
// "*Include:" reaches the sample's files), compiled, and the block read back: its nodes
// as a tree and through the loaded description's lookups.

#include "fuzz_sample.h"
#include "vnf_walk.h"

#include "qvpf/vnf_block.h"
#include "qvpf/vnf_tree.h"

#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qvfuzz::SamplePrinter();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Qvpf::VnfBlockPtr block;
  try {
    Qvpf::CVnfTree tree;
    tree.AddText(std::string_view(reinterpret_cast<const char*>(data), size),
                 qvfuzz::SampleFolder(), u"fuzz.vnf");
    block = Qvpf::CompileVnfTree(tree);
  } catch (const std::invalid_argument&) {
    return 0;  // refused with a reason, as the loader expects
  }
  qvfuzz::WalkBlock(std::move(block));
  return 0;
}
