// tests/pf/framework/feature/special_inputbin_test.cpp - "InputBin" kept in step with
// the PostScript core's "InputSlot", and "DefaultSource" with the form source
#include "qvpf/feature_special.h"

#include "feature/special_features.h"

#include "host/printcore.h"

#include <gtest/gtest.h>

namespace special_inputbin_test {

using Qvpf::CFeature_DefaultSource;
using Qvpf::CFeature_InputBin;

// Checks how CFeature_InputBin and CFeature_DefaultSource settle their value against a second
// source. With the PostScript core, "InputBin" lives in the description model and "InputSlot" in
// the core, so the tests move one side and look at what a read or write does to the other. The
// bin's slot writes go through m_special, which logs them, while the fixture's helpers reach the
// core through m_helper and leave no log entry. With Unidrv the core must stay untouched. The
// DefaultSource cases vary the public and the given DEVMODE and compare the plain read with the
// DEVMODE read.
class InputBinPostScriptTest : public pftest::SpecialFeatureTest {
 protected:
  InputBinPostScriptTest() : SpecialFeatureTest(host::CoreDriver::PScript5) {}

  /// Sets the core's "InputSlot" behind the feature's back, as the core's own UI would.
  void SetCoreSlot(const char* slot, DEVMODEW* devmode = nullptr, DWORD size = 0) {
    // Going through m_helper leaves m_special.writes alone, so that list holds just what the
    // feature itself wrote. A null devmode addresses the core's own settings.
    const PRINT_FEATURE_OPTION pair{"InputSlot", slot};
    DWORD written = 0, result = 0;
    ASSERT_EQ(m_helper->SetOptions(devmode, size, FALSE, &pair, 1, &written, &result), S_OK);
  }
  std::string CoreSlot(const DEVMODEW* devmode = nullptr, DWORD size = 0) {
    PCSTR option = nullptr;
    // The text "(failed)" makes a failed read show up as a mismatch; building a string from the
    // null pointer would be undefined.
    if (FAILED(m_helper->GetOption(devmode, size, "InputSlot", &option))) return "(failed)";
    return option;
  }
};

TEST_F(InputBinPostScriptTest, ChangingTheBinSetsItsSlot) {
  auto bin = Make<CFeature_InputBin>("InputBin");
  ASSERT_EQ(bin->SetOption("Tray2"), S_OK);
  EXPECT_EQ(m_descModel->values["InputBin"], "Tray2");
  EXPECT_EQ(CoreSlot(), "Tray2");
  EXPECT_EQ(Read(*bin), "Tray2");  // consistent: no repair
  // Checked after the read on purpose: a repair during Read would have added a second entry. The
  // bin's own store is not in the list, as it does not pass through the manager's setters.
  EXPECT_EQ(m_special.writes, (std::vector<std::string>{"InputSlot=Tray2"}));
}

// The slot wins when the two disagree and its bin is allowed: slot "Tray1" against bin "Auto"
// gives "Tray1" on both sides.
TEST_F(InputBinPostScriptTest, ReadFollowsASlotChangedInTheCore) {
  auto bin = Make<CFeature_InputBin>("InputBin");
  SetCoreSlot("Tray1");  // the bin still reads its default "Auto"
  EXPECT_EQ(Read(*bin), "Tray1");
  EXPECT_EQ(m_descModel->values["InputBin"], "Tray1") << "the repaired bin is stored";
  EXPECT_EQ(CoreSlot(), "Tray1");
}

TEST_F(InputBinPostScriptTest, RefusedBinLetsTheSlotFollowTheBin) {
  // Set before the read so that the repair meets the refusal. The bin then cannot become "Tray1",
  // and the repair runs the other way, putting the slot back to "Auto".
  m_descModel->values["pfsst_DeviceConfiguration"] = "HCFTray";  // the macro refuses Tray1
  auto bin = Make<CFeature_InputBin>("InputBin");
  SetCoreSlot("Tray1");
  EXPECT_EQ(Read(*bin), "Auto");
  // Uses count because operator[] would insert an empty entry and hide whether the feature stored
  // one.
  EXPECT_EQ(m_descModel->values.count("InputBin"), 0u) << "the bin is not rewritten";
  EXPECT_EQ(CoreSlot(), "Auto");
}

TEST_F(InputBinPostScriptTest, DevmodeWriteAndRepairWorkOnTheGivenDevmode) {
  // The vector owns the bytes that devmode points into, so it must neither be resized nor go away
  // before the last call. The size passed on is that of the whole buffer, not sizeof(DEVMODEW).
  std::vector<BYTE> dm = host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::PScript5);
  auto* devmode = reinterpret_cast<DEVMODEW*>(dm.data());
  const DWORD size = static_cast<DWORD>(dm.size());
  auto bin = Make<CFeature_InputBin>("InputBin");

  const PRINT_FEATURE_OPTION pair{"InputBin", "Manual"};
  DWORD written = 0, result = 0;
  ASSERT_EQ(bin->SetOptionsInDevmode(devmode, size, FALSE, &pair, 1, &written, &result), S_OK);
  EXPECT_EQ(CoreSlot(devmode, size), "Manual");
  EXPECT_EQ(CoreSlot(), "Auto") << "the core's own DEVMODE is another one";

  // The slot of the DEVMODE moves on: the read answers the bin it found and repairs
  // the bin stored for that DEVMODE.
  SetCoreSlot("Tray2", devmode, size);
  const char* option = nullptr;
  // This differs from the plain GetOption, which answers the bin after its repair: here the caller
  // still gets "Manual" while "Tray2" is already stored, and a second read would start from
  // "Tray2".
  ASSERT_EQ(bin->GetOptionInDevmode(devmode, size, &option), S_OK);
  EXPECT_STREQ(option, "Manual");
  EXPECT_EQ(m_descModel->values["InputBin"], "Tray2");
  EXPECT_EQ(CoreSlot(devmode, size), "Tray2");

  // With the slot's bin refused the DEVMODE's slot follows the bin instead.
  m_descModel->values["pfsst_DeviceConfiguration"] = "HCFTray";
  SetCoreSlot("Tray1", devmode, size);
  // The stored bin is "Tray2" from the repair above and the slot now says "Tray1", which is
  // refused. The answer is therefore "Tray2", and the slot goes from "Tray1" back to "Tray2".
  ASSERT_EQ(bin->GetOptionInDevmode(devmode, size, &option), S_OK);
  EXPECT_STREQ(option, "Tray2");
  EXPECT_EQ(CoreSlot(devmode, size), "Tray2");
}

class InputBinUnidrvTest : public pftest::SpecialFeatureTest {};

TEST_F(InputBinUnidrvTest, NeverTouchesTheCore) {
  auto bin = Make<CFeature_InputBin>("InputBin");
  ASSERT_EQ(bin->SetOption("Tray2"), S_OK);
  EXPECT_EQ(Read(*bin), "Tray2");
  const PRINT_FEATURE_OPTION pair{"InputBin", "Tray1"};
  DWORD written = 0, result = 0;
  ASSERT_EQ(bin->SetOptionsInDevmode(nullptr, 0, FALSE, &pair, 1, &written, &result), S_OK);
  EXPECT_TRUE(m_special.writes.empty());
  // The core has an "InputBin" of its own here, with its own spelling of the options; neither
  // "Tray2" nor "Tray1" may reach it.
  EXPECT_EQ(CoreOption("InputBin"), "AUTO");
}

// --- DefaultSource ---------------------------------------------------------------------

struct SourceCase {
  // One pair of DEVMODEs with both expected reads: current for GetOption, inDevmode for
  // GetOptionInDevmode. In "GivenDevmodeWins" the public source is DMBIN_FORMSOURCE and the given
  // one 7, so the first read is "FormSource" and the second "Cassette".
  const char* name;
  short publicSource;  // 0: no public DEVMODE
  short givenSource;   // 0: no DEVMODE given
  const char* current;
  const char* inDevmode;
};
// The description holds "Cassette" for the feature.
constexpr SourceCase kSources[] = {
    {"FormSourceInPublic", DMBIN_FORMSOURCE, 0, "FormSource", "FormSource"},
    {"OtherSourceInPublic", 7, 0, "Cassette", "Cassette"},
    {"NoPublicDevmode", 0, 0, "Cassette", "Cassette"},
    {"GivenDevmodeWins", DMBIN_FORMSOURCE, 7, "FormSource", "Cassette"},
    {"FormSourceInGiven", 7, DMBIN_FORMSOURCE, "Cassette", "FormSource"},
};

class DefaultSourceTest : public pftest::SpecialFeatureTest,
                          public ::testing::WithParamInterface<SourceCase> {};

TEST_P(DefaultSourceTest, FormSourceOfTheDevmodeWins) {
  const SourceCase& c = GetParam();
  auto source = Make<CFeature_DefaultSource>("DefaultSource");
  m_descModel->values["DefaultSource"] = "Cassette";
  DEVMODEW publicDevmode{}, given{};
  publicDevmode.dmDefaultSource = c.publicSource;
  given.dmDefaultSource = c.givenSource;
  // The manager keeps just the pointer, so publicDevmode has to outlive both reads below.
  // Otherwise the pointer stays null, which is the case without a public DEVMODE.
  if (c.publicSource != 0) m_special.publicDevmode = &publicDevmode;

  EXPECT_EQ(Read(*source), c.current);
  const char* option = nullptr;
  // Without a given DEVMODE the feature falls back to the public one, which is why
  // "FormSourceInPublic" expects "FormSource" here as well.
  ASSERT_EQ(
      source->GetOptionInDevmode(c.givenSource != 0 ? &given : nullptr, sizeof given, &option),
      S_OK);
  EXPECT_STREQ(option, c.inDevmode);
}

INSTANTIATE_TEST_SUITE_P(Sources, DefaultSourceTest, ::testing::ValuesIn(kSources),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace special_inputbin_test
