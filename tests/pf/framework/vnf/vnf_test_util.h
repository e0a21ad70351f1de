// tests/pf/framework/vnf/vnf_test_util.h - shared helpers of the description tests
#pragma once

#include "qvpf/vnf_tree.h"

#include <string>

namespace vnftest {

/// Writes a list as "keyword=value" entries joined by ";", a child list in braces after
/// its entry ("{}" for a block without entries); the head of every list is skipped.
inline std::string DumpList(const Qvpf::CParseNode* head) {
  std::string out;
  for (const Qvpf::CParseNode* n = head->GetNext(); n != nullptr; n = n->GetNext()) {
    if (!out.empty()) out += ';';
    out += n->GetKeyword() + "=" + n->GetValue();
    if (n->GetFirstChild() != nullptr) out += "{" + DumpList(n->GetFirstChild()) + "}";
  }
  return out;
}

inline std::string Dump(const Qvpf::CVnfTree& tree) { return DumpList(tree.GetRoot()); }

}  // namespace vnftest
