// tests/pf/render/xl/form_test_base.h - a render context of the sample printer with an
// open job output, whose form folder, form names and default form folder a test sets
#pragma once

#include "output/output_test_base.h"
#include "qvrender/form_file.h"
#include "render_pdev_base.h"

#include "host/file.h"
#include "host/messagebox.h"
#include "win/file.h"

#include <filesystem>
#include <string>

namespace formtest {

using Qvpf::OutputStream;

// The sample's "FormFolder" with a drive-absolute default folder.
inline std::string DefaultFolderText(const std::string& folder) {
  return "*Feature: FormFolder\n{\n    *DataType: \"STR(260)\"\n    *OEMDataType: \"OEMDM\"\n"
         "    *DefaultOption: \"" +
         folder + "\"\n}\n";
}

class FormFileTest : public rendertest::RenderPDevTest {
 protected:
  void SetUp() override {
    RenderPDevTest::SetUp();
    Restart("C:\\Forms");
    m_job.open(m_printer, &m_pdev);
    m_stream = m_job.stream;
  }
  void TearDown() override {
    m_job.close(m_printer);
    RenderPDevTest::TearDown();
  }

  void Restart(const std::string& defaultFolder) {
    Start(true, DefaultFolderText(defaultFolder).c_str());
  }
  void Names(const std::u16string& folder, const std::u16string& name) {
    Mgr().texts[1829] = folder;
    Mgr().texts[338] = name;
  }
  /// The completed path of the registered form, or "(refused)".
  std::u16string Completed() {
    WCHAR joined[MAX_PATH];
    WCHAR path[MAX_PATH];
    if (FormJoinPath(&m_pdev, 338, joined) != 0) return u"(refused)";
    if (FormCompletePath(&m_pdev, joined, path) != 0) return u"(refused)";
    return path;
  }
  static bool Exists(const std::u16string& path) {
    return std::filesystem::exists(host::hostPath(path));
  }
  /// What the job output holds (after a flush).
  std::vector<uint8_t> Output() {
    OutFlush(m_stream);
    const auto all = host::jobs(host::kSamplePrinterName);
    return all.empty() ? std::vector<uint8_t>{} : all.back().bytes;
  }

  outputtest::JobStream m_job;
  OutputStream* m_stream = nullptr;
};

}  // namespace formtest
