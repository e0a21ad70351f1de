// tests/pf/jobticket/jclitem_testing.h - the fixture of the job-attribute item tests
// A settings map (options, keywords and "*MaxLength:" values a test fills), a fresh
// job-information record and a stopped clock; items run as the header builder runs them.
#pragma once

#include "qvjobticket/jclitem.h"
#include "qvpf/codepage.h"
#include "qvpf/jobinfo.h"
#include "jclitem_settings.h"

#include "host/host.h"
#include "host/system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace jclitem_testing {

/// The item settings that also read wide options as the UTF-8 the framework keeps them in.
class ItemSettingsMgr : public jclitemtest::ItemSettings {
 public:
  HRESULT GetOptionWide(const std::string& feature, std::u16string& value) override {
    const auto it = options.find(feature);
    if (it == options.end()) return E_FAIL;
    value = Qvpf::Utf8ToWide(it->second);
    return S_OK;
  }
};

/// Every line an item may add is one of the line forms below, ended by \p lineEnd; a
/// header text is split at the line ends (the universal exit has none).
inline std::vector<std::string> SplitLines(const std::string& text, const std::string& lineEnd) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = text.find(lineEnd); end != std::string::npos;
       start = end + lineEnd.size(), end = text.find(lineEnd, start))
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

class ItemTest : public ::testing::Test {
 public:
  void SetUp() override {
    host::resetAll();
    SetClock(2024, 2, 3, 9, 5, 7);
    m_record = std::make_unique<Qvpf::JobInfoRecord>();
  }
  static void SetClock(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    host::setClock(SYSTEMTIME{year, month, 0, day, hour, minute, second, 0});
  }
  void Utf8(bool on) { m_mgr.options["pfsst_PJLUTF8"] = on ? "On" : "Off"; }
  void Text(uint32_t field, const char* text) { ASSERT_TRUE(m_record->SetText(field, text)); }
  void JobType(const char* type) { Text(Qvpf::JobInfoField::JobType, type); }
  void MaxLength(const std::string& feature, const std::string& option, const char* value) {
    m_mgr.optionKeywords[feature + " " + option + " *MaxLength:"] = {value};
  }
  void FeatureMaxLength(const std::string& feature, const char* value) {
    m_mgr.featureKeywords[feature + " *MaxLength:"] = {value};
  }
  /// An escape value (fields 27 to 33) with its presence bit.
  void Escape(uint32_t field, const char* text) {
    const uint32_t bit = 1u << (field - Qvpf::JobInfoField::AttrValueJOAU);
    const uint16_t flags =
        static_cast<uint16_t>(m_record->GetNumber(Qvpf::JobInfoField::AttrValueFlags) | bit);
    ASSERT_TRUE(m_record->SetData(Qvpf::JobInfoField::AttrValueFlags, &flags, 2));
    Text(field, text);
  }
  template <class T>
  std::string Run(int32_t mode = Qvpf::kJclModePjlAttr, int32_t pdl = Qvpf::kJclPdlPclXl) {
    T item(&m_mgr, m_record.get());
    std::string out = "stale";
    return item.Run(out, mode, pdl);
  }

  ItemSettingsMgr m_mgr;
  std::unique_ptr<Qvpf::JobInfoRecord> m_record;
};

/// The mode-3 attribute line of \p code and \p value with PCL XL's line end.
inline std::string Attr(const std::string& code, const std::string& value) {
  return "@PJL SET JOBATTR=\"@" + code + "=" + value + "\"\n";
}

}  // namespace jclitem_testing
