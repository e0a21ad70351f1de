// tests/pf/framework/cst/cst_sample.h - the rule engine over the sample printer
// The sample printer's manager (initialised, values of the description features in
// memory) with a description access and a tentative-value overlay over it, and helpers
// that build targets and rule blocks of the sample description.
#pragma once

#include "qvpf/cst.h"
#include "qvpf/cst_dmm.h"
#include "qvpf/cst_rules.h"
#include "qvpf/cst_target.h"
#include "qvpf/vnf_access.h"
#include "papersize/sample_papersize.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace csttest {

using Names = std::vector<std::string>;

class CstSampleTest : public pftest::SamplePaperSizeTest {
 protected:
  void SetUp() override {
    SamplePaperSizeTest::SetUp();
    m_access = std::make_unique<Qvpf::CVNFAccess>(m_desc.get());
    m_overlay = std::make_unique<Qvpf::CCstDMM>(&m_mgr);
  }

  /// A target of \p text with \p feature as context feature.
  std::unique_ptr<Qvpf::CTarget> Target(const char* feature, const std::string& text) {
    return std::unique_ptr<Qvpf::CTarget>(
        Qvpf::CTarget::Create(feature, text, m_access.get(), m_overlay.get()));
  }
  /// What the target adds to an empty list; {"(failed)"} when it fails.
  static Names OptionsOf(Qvpf::CTarget& target) {
    Names list;
    if (!target.ApplyToList(list, 0, 0)) return {"(failed)"};
    return list;
  }
  /// The sample's "*ConstraintsArray:" block of that name.
  std::unique_ptr<Qvpf::CConstraintsArray> Block(const char* name) {
    Qvpf::VnfNodeHandle node;
    EXPECT_EQ(m_desc->FindKeywordValue(nullptr, &node, "*ConstraintsArray:", name), S_OK) << name;
    return std::unique_ptr<Qvpf::CConstraintsArray>(
        Qvpf::CConstraintsArray::Create(m_access.get(), m_overlay.get(), node));
  }
  /// The options the macro yields for \p feature; {"(failed)"} when it does not resolve.
  Names Macro(const char* macro, const char* feature = "") {
    Names list;
    if (!Qvpf::EvaluateConstraintMacro(m_desc.get(), &m_mgr, macro, feature, list))
      return {"(failed)"};
    return list;
  }
  std::string Current(const char* feature) {
    std::string value;
    return SUCCEEDED(m_mgr.GetOptionString(feature, value)) ? value : "(failed)";
  }

  std::unique_ptr<Qvpf::CVNFAccess> m_access;
  std::unique_ptr<Qvpf::CCstDMM> m_overlay;
};

}  // namespace csttest
