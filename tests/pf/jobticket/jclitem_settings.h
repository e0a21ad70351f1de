// tests/pf/jobticket/jclitem_settings.h - the settings and the run of one item
// ItemSettings answers from the maps of SettingsMgr, reads integers as the manager does
// (the option text's leading decimal number) and hands out a description for the
// constraint macros. JclItemTest runs one item in a mode and language.
#pragma once

#include "../support/compiled_description.h"
#include "qvjobticket/jclitem.h"
#include "qvjobticket/jclmaker.h"
#include "qvpf/jobinfo.h"
#include "support/settings_mgr.h"
#include "vnf/sample_desc.h"

#include "host/host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace jclitemtest {

class ItemSettings : public pftest::SettingsMgr {
 public:
  Qvpf::CDeviceDescription_PlugIn* description = nullptr;

  HRESULT GetOptionInt(const std::string& feature, int32_t& value) override {
    const auto it = options.find(feature);
    if (it == options.end()) {
      value = 0;
      return E_FAIL;
    }
    value = std::atoi(it->second.c_str());
    return S_OK;
  }
  Qvpf::CDeviceDescription_PlugIn* GetDeviceDescription() override { return description; }
};

class JclItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    m_record = std::make_unique<Qvpf::JobInfoRecord>();
  }
  /// The job type text of the record (field 17).
  void JobType(const char* type) {
    ASSERT_TRUE(m_record->SetText(Qvpf::JobInfoField::JobType, type));
  }
  void Set(const std::string& feature, const std::string& option) {
    m_mgr.options[feature] = option;
  }
  void Unset(const std::string& feature) { m_mgr.options.erase(feature); }

  /// The lines item \p T writes in \p mode for \p pdl (page counts when given).
  template <class T>
  std::string Run(int32_t pdl = Qvpf::kJclPdlPclXl, int32_t mode = Qvpf::kJclModePjlAttr,
                  Qvpf::JclPageCounts* counts = nullptr) {
    T item(&m_mgr, m_record.get());
    std::string out = "stale";
    if (counts != nullptr) return item.Run(out, mode, pdl, counts);
    return item.Run(out, mode, pdl);
  }

  ItemSettings m_mgr;
  std::unique_ptr<Qvpf::JobInfoRecord> m_record;
};

/// The settings over the sample description, whose constraint macros the items evaluate;
/// Bare() swaps in a description without them.
class SampleMacroTest : public JclItemTest {
 protected:
  void SetUp() override {
    JclItemTest::SetUp();
    host::installSampleDevice();
    const std::u16string path = vnftest::kSampleFolder + u"tq7140.vnf";
    m_desc = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(
        pftest::CompileDescriptionFiles(path));
    m_desc->SetFolder(path);
    m_mgr.description = m_desc.get();
  }
  void Bare() {
    m_bare = vnftest::DescriptionOf("*ModelName: \"Bare\"\n");
    m_mgr.description = m_bare.get();
  }
  /// The configuration whose paper lists are empty.
  void EmptyLists() { Set("pfsst_DeviceConfiguration", "GFinisher"); }

  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> m_desc;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> m_bare;
};

/// "@PJL SET JOBATTR=\"@code=value\"" and "\n".
inline std::string Attr(const std::string& code, const std::string& value) {
  return "@PJL SET JOBATTR=\"@" + code + "=" + value + "\"\n";
}
/// "@PJL SET name=value" and "\n".
inline std::string Pjl(const std::string& name, const std::string& value) {
  return "@PJL SET " + name + "=" + value + "\n";
}

/// \p lines with every "\n" made "\r\n", as PostScript ends them.
inline std::string CrLf(const std::string& lines) {
  std::string out;
  for (char c : lines) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

/// A test name of letters and digits from \p text.
inline std::string CaseName(const std::string& text) {
  std::string name;
  for (char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) name += c;
  }
  return name.empty() ? "Empty" : name;
}

}  // namespace jclitemtest
