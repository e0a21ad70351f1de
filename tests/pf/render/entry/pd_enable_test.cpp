// tests/pf/render/entry/pd_enable_test.cpp - the settings work of enabling a PDEV and the
// transparency hooks, over a PDEV object of the sample printer

#include "render_pdev_base.h"

#include "qvpf/corekind.h"
#include "qvpf/devmodehandler.h"
#include "qvpf/qmbhandler.h"
#include "qvrender/oem_entry.h"
#include "qvrender/pd_enable.h"

#include "host/spooler.h"
#include "host/system.h"
#include "win/printoem.h"
#include "win/spooler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts settings as plain strings into the PDEV object of the sample printer, runs the code under
// test over that object and reads back the settings or the returned hook flags. SetUp starts from
// a spooler command line with no watermark, no header items and the marking off, so a test changes
// just what it is about. The object lives for the whole test, so a table row has to write again
// whatever an earlier row or the rule itself may have changed. The program name and the raw-only
// attribute live in the host, not in the settings.
class PdEnableTest : public rendertest::RenderPDevTest {
 protected:
  void SetUp() override {
    RenderPDevTest::SetUp();
    host::setCommandLine(u"C:\\Windows\\system32\\spoolsv.exe");
    // With these items off, a row that switches "HFDateToPrint" on has it as its sole header item.
    for (const char* f : {"HFUserNameToPrint", "HFUserIDToPrint", "HFDocNameToPrint",
                          "HFPageNumberToPrint", "HFDateToPrint", "HFTimeToPrint"})
      Set(f, "Off");
    Set("wmName", "");
    Set("PDLKind", "HBPL");
    Set("Quillmark", "Off");
    Set("MetafileSpool", "False");
  }

  std::string Get(const char* feature) { return Mgr().settings[feature]; }

  // Works on a copy of the host's printer record, so the change counts only after addPrinter()
  // hands it back. The other attribute bits are kept. A failed assertion here leaves this helper,
  // not the calling test.
  void SetRawOnly(bool rawOnly) {
    auto setup = host::printer(host::kSamplePrinterName);
    ASSERT_TRUE(setup.has_value());
    if (rawOnly)
      setup->attributes |= PRINTER_ATTRIBUTE_RAW_ONLY;
    else
      setup->attributes &= ~DWORD{PRINTER_ATTRIBUTE_RAW_ONLY};
    host::addPrinter(*setup);
  }
};

// The rule sets "MetafileSpool" when the program is splwow64, in either case and with or without
// ".exe", the printer is not raw-only, and there is a watermark or a header item. Marking alone
// does not bring spooling: with "PLW" it is switched off, with "PCL" it stays on. With "Draft" and
// "PLW" both stay: spooling "True", marking "On".
TEST_F(PdEnableTest, MetafileSpoolingInTheHostOf32BitProgramsOnly) {
  struct Case {
    const char16_t* program;
    bool rawOnly;
    const char* watermark;
    const char* headerItem;  ///< "HFDateToPrint"
    const char* pdl;
    const char* quillmark;
    const char* spool;            ///< "MetafileSpool" afterwards
    const char* quillmarkAfter;
  };
  const Case cases[] = {
      {u"C:\\Windows\\splwow64.exe", false, "Draft", "Off", "HBPL", "Off", "True", "Off"},
      {u"C:\\Windows\\SPLWOW64", false, "Draft", "Off", "HBPL", "Off", "True", "Off"},
      {u"C:\\Windows\\system32\\spoolsv.exe", false, "Draft", "Off", "HBPL", "Off", "False", "Off"},
      {u"C:\\Windows\\splwow64.exe", true, "Draft", "Off", "HBPL", "Off", "False", "Off"},
      {u"C:\\Windows\\splwow64.exe", false, "", "On", "HBPL", "Off", "True", "Off"},
      // No interaction with the marking feature: the marking is turned off instead.
      {u"C:\\Windows\\splwow64.exe", false, "", "Off", "PLW", "On", "False", "Off"},
      {u"C:\\Windows\\splwow64.exe", false, "Draft", "Off", "PLW", "On", "True", "On"},
      {u"C:\\Windows\\splwow64.exe", false, "", "Off", "PCL", "On", "False", "On"},
      {u"C:\\Windows\\splwow64.exe", false, "", "Off", "HBPL", "Off", "False", "Off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(host::toUtf8(c.program) + (c.rawOnly ? " raw-only " : " ") + c.watermark + "/" +
                 c.headerItem + "/" + c.pdl + "/" + c.quillmark);
    host::setCommandLine(c.program);
    SetRawOnly(c.rawOnly);
    Set("wmName", c.watermark);
    Set("HFDateToPrint", c.headerItem);
    Set("PDLKind", c.pdl);
    Set("Quillmark", c.quillmark);
    // Cleared in each row, or a "True" left by the row before would pass for the rule's work.
    Set("MetafileSpool", "False");
    Qvpf::PdevApplySplwow64Rule(*m_object);
    EXPECT_EQ(Get("MetafileSpool"), c.spool);
    EXPECT_EQ(Get("Quillmark"), c.quillmarkAfter);
  }
}

TEST_F(PdEnableTest, MarkingInteractionIsNeverEnabled) {
  Start(true, "*CapSupport_ENABLE_QMB_INTERACTION: \"True\"\n");
  Set("MetafileSpool", "False");
  std::string value;
  // Shows that the keyword is present and reads "True", so the refusals below do not come from a
  // missing entry.
  ASSERT_EQ(Mgr().GetKeywordString("*CapSupport_ENABLE_QMB_INTERACTION:", value), S_OK);
  ASSERT_EQ(value, "True");
  Qvpf::CQmbHandler handler(m_printer, &Mgr());
  EXPECT_FALSE(handler.IsInteractionEnabled());
  EXPECT_EQ(handler.GetInteractionKind(), 2);
  EXPECT_EQ(handler.CheckMarkingData(nullptr), -1);
  EXPECT_FALSE(handler.IsMarkingPending());
  // The same rule run with the capability declared: no watermark and no header item are set, so
  // "PLW" marking still goes "Off" and nothing is spooled.
  host::setCommandLine(u"C:\\Windows\\splwow64.exe");
  Set("PDLKind", "PLW");
  Set("Quillmark", "On");
  Qvpf::PdevApplySplwow64Rule(*m_object);
  EXPECT_EQ(Get("Quillmark"), "Off");
  EXPECT_EQ(Get("MetafileSpool"), "False");
}

// "Type1" adds 0x10000, "Type3" adds 0x8000 and "Type2" adds both, 0x18000; "Off" leaves the
// reduced set as it is. The spooler command line from SetUp keeps the program out of the full hook
// set.
TEST_F(PdEnableTest, TransparencyHooksByTheSettingOutsideTheFullHookPrograms) {
  struct Case {
    const char* method;
    DWORD flags;
  };
  const Case cases[] = {{"Type1", kReducedHookFlags | 0x10000},
                        {"Type2", kReducedHookFlags | 0x18000},
                        {"Type3", kReducedHookFlags | 0x8000},
                        {"Off", kReducedHookFlags}};
  COemUni3 entry;
  // A copy of the DEVOBJ carries the object, so the fixture's own stays as it was for the call
  // without one.
  DEVOBJ devobj = m_devobj;
  devobj.pdevOEM = m_object.get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    Set("TransparentProcessMethod", c.method);
    DWORD flags = 0, needed = 0;
    ASSERT_EQ(entry.DriverDMS(&devobj, &flags, sizeof flags, &needed), S_OK);
    EXPECT_EQ(flags, c.flags);
  }
  // Without a PDEV object the reduced set stands.
  DEVOBJ none = m_devobj;
  DWORD flags = 0, needed = 0;
  ASSERT_EQ(entry.DriverDMS(&none, &flags, sizeof flags, &needed), S_OK);
  EXPECT_EQ(flags, kReducedHookFlags);
}

}  // namespace
