// tests/fuzz/custom_size_macro.cpp - custom-size macro texts through the limits reader
// The input is the "*Return:" text of one constraint macro (line breaks, braces,
// quotes and '*' dropped, so that it stays one value). The limits read must carry only the four
// operators or none, and the custom-size test must write its rule either way.

#include "fake_cst_handler.h"
#include "fake_devicemodelmgr.h"
#include "qvpf/datamgr.h"
#include "qvpf/vnf_desc.h"
#include "qvpf/vnf_tree.h"
#include "qvui/specialpages/spelement.h"
#include "qvui/specialpages/sprulechecker.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class FuzzTextMgr : public pftest::FakeDeviceModelMgr {
 public:
  Qvpf::CDeviceDescription_PlugIn* description = nullptr;
  Qvpf::CDeviceDescription_PlugIn* GetDeviceDescription() override { return description; }
};

class FuzzRuleData : public Qvpf::CDataMgr {
 public:
  std::map<std::string, std::string> values;
  bool EvaluateMacro(const char*, const char*, std::vector<std::string>&) override {
    return false;  // no constraint handler behind this facade
  }
  HRESULT SetOptionString(const std::string& feature, const std::string& option) override {
    values[feature] = option;
    return S_OK;
  }
  bool ApplyConstraintActionSilently(const char* feature, const char* option,
                                     Qvpf::ICstHandler*) override {
    values[feature] = option;
    return true;
  }
};

bool FuzzKnownOp(const std::string& op) {
  return op.empty() || op == "<" || op == "<=" || op == ">" || op == ">=";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::string value;
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (data[i] < 0x20 || c == '{' || c == '}' || c == '"' || c == '*' || data[i] >= 0x7F) continue;
    value += c;
  }
  const std::string text = "*ConstraintMacro: CM_Fuzz\n{\n    *Return: \"" + value + "\"\n}\n";
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description;
  try {
    Qvpf::CVnfTree tree;
    tree.AddText(text);
    description = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(Qvpf::CompileVnfTree(tree));
  } catch (...) {
    return 0;
  }
  FuzzTextMgr manager;
  manager.description = description.get();
  pftest::FakeCstHandler handler;
  FuzzRuleData rules;
  rules.SetDeviceModelMgr(&manager);
  rules.SetCstHandler(&handler);
  Qvpf::CSPRuleChecker checker(&rules);
  Qvpf::CustomSizeLimits limits;
  checker.ReadCustomSizeLimits("@CM_Fuzz", limits);
  if (!FuzzKnownOp(limits.widthOp) || !FuzzKnownOp(limits.lengthOp)) std::abort();
  const int32_t width = size > 0 ? static_cast<int32_t>(data[0]) * 16777259 : 0;
  const Qvpf::CSP_InsertElement element("After", "SpecifySize", "White", "Plain", "Off", "", 1, 1,
                                        width, -width);
  checker.CheckCustomSize(element, "SP_CNST_Fuzz", "@CM_Fuzz");
  const std::string& rule = rules.values["SP_CNST_Fuzz"];
  if (rule != "True" && rule != "False") std::abort();
  return 0;
}
