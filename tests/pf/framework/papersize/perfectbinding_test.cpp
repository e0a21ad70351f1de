// tests/pf/framework/papersize/perfectbinding_test.cpp - perfect binding at job preparation

#include "qvpf/devicemodelmgr.h"
#include "qvpf/forms.h"

#include "papersize/sample_papersize.h"
#include "win/spooler.h"

#include "host/system.h"

#include <gtest/gtest.h>

#include <string>

namespace perfectbinding_test {

using namespace Qvpf;

class PerfectBindingTest : public pftest::SamplePaperSizeTest {
 protected:
  /// Adds a common form to the spooler's database behind the forms store's back.
  void AddSpoolerForm(const std::u16string& name) {
    std::u16string copy = name;
    FORM_INFO_1W info{FORM_USER, copy.data(), {100000, 150000}, {0, 0, 100000, 150000}};
    ASSERT_TRUE(AddFormW(m_printer, 1, reinterpret_cast<LPBYTE>(&info)));
  }
  bool HasCommonForm(const std::u16string& name) {
    FormEntry entry;
    return CForm::GetInstance(&m_mgr)->FindByName(name, kCommonFormList, entry);
  }
};

TEST_F(PerfectBindingTest, TheFormsAreReloadedOnlyForPerfectBinding) {
  ASSERT_FALSE(HasCommonForm(u"Late Form"));  // binds the forms store
  AddSpoolerForm(u"Late Form");
  ASSERT_TRUE(m_mgr.PrepareJobSettings());
  EXPECT_FALSE(HasCommonForm(u"Late Form"));
  Setting("EnablePerfectBinding") = "True";
  ASSERT_TRUE(m_mgr.PrepareJobSettings());
  EXPECT_TRUE(HasCommonForm(u"Late Form"));
}

TEST_F(PerfectBindingTest, ASizeNotOfferedBringsThePagesDefaults) {
  host::setUserLocale(0x0407);  // de-DE: the sizes default to "A4", the cover to "A3"
  Setting("EnablePerfectBinding") = "True";
  for (const char* size : {"BodyPaperSize", "CoverPaperSize", "FinishingSize"})
    Setting(size) = "A5";
  // Every size is offered and none is marked: nothing changes.
  ASSERT_TRUE(m_mgr.PrepareJobSettings());
  for (const char* size : {"BodyPaperSize", "CoverPaperSize", "FinishingSize"}) {
    EXPECT_EQ(Setting(size), "A5") << size;
  }
  // A cover size that "PaperSize" does not offer: the sizes' dialog below the
  // perfect-binding page gets its defaults.
  Setting("CoverPaperSize") = "B5";
  ASSERT_TRUE(m_mgr.PrepareJobSettings());
  EXPECT_EQ(Setting("BodyPaperSize"), "A4");
  EXPECT_EQ(Setting("CoverPaperSize"), "A3");
  EXPECT_EQ(Setting("FinishingSize"), "A4");
  EXPECT_EQ(Setting("EnablePerfectBinding"), "True") << "the page itself is not reset";
  // Without perfect binding the sizes stay as they are.
  Setting("EnablePerfectBinding") = "False";
  Setting("CoverPaperSize") = "B5";
  ASSERT_TRUE(m_mgr.PrepareJobSettings());
  EXPECT_EQ(Setting("CoverPaperSize"), "B5");
}

}  // namespace perfectbinding_test
