// tests/fuzz/vnf_walk.h - reads every node of a compiled description back
#pragma once

#include "qvpf/vnf_block.h"
#include "qvpf/vnf_desc.h"
#include "qvpf/vnf_tree.h"

#include <cstdlib>
#include <vector>

namespace qvfuzz {

/// Every node of \p block as a parse tree, and the loaded description's lookups over it.
inline void WalkBlock(Qvpf::VnfBlockPtr block) {
  if (block == nullptr) std::abort();
  Qvpf::CVnfTree tree;
  tree.AddBlockNodes(*block, 0);
  size_t textBytes = 0;  // every keyword and value is touched
  std::vector<Qvpf::CParseNode*> open{tree.GetRoot()};
  while (!open.empty()) {
    Qvpf::CParseNode* node = open.back();
    open.pop_back();
    for (; node != nullptr; node = node->GetNext()) {
      textBytes += node->GetKeyword().size() + node->GetValue().size();
      if (node->GetFirstChild() != nullptr) open.push_back(node->GetFirstChild());
    }
  }
  (void)textBytes;

  Qvpf::CDeviceDescription_PlugIn_bin desc(std::move(block));
  std::vector<Qvpf::VnfNodeHandle> features;
  desc.FindNodes(nullptr, "*Feature:", &features);
  for (const auto& feature : features) {
    const char* name = desc.GetNodeValue(&feature);
    Qvpf::VnfNodeHandle found;
    if (name != nullptr) desc.FindKeywordValue(nullptr, &found, "*Feature:", name);
    std::vector<std::string> values;
    desc.GetValues(&feature, &values, "*Default", true);
    const char* text = nullptr;
    uint32_t size = 0;
    desc.GetAttribute(&feature, &text, &size, "*DefaultOption:", 0);
    desc.GetNodeText(&feature, &text, &size);
    Qvpf::VnfNodeHandle child;
    for (uint32_t n = 0; n < 4 && desc.FindChild(&feature, &child, "*Option:", n) == 0; ++n)
      desc.HasChildren(&child);
  }
}

}  // namespace qvfuzz
