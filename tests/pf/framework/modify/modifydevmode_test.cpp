// tests/pf/framework/modify/modifydevmode_test.cpp - the public-DEVMODE consistency rules
// Each rule runs over one table of feature values, once behind a manager and once behind
// a light access. A case gives the values before, the values the rule changes and the
// result; every other value must stay as it was.

#include "qvpf/modifydevmode.h"

#include "host/host.h"
#include "host/printcore.h"
#include "host/sample_device.h"
#include "host/system.h"
#include "modify/scripted_access.h"
#include "qvpf/corekind.h"
#include "win/error.h"
#include "win/exception.h"
#include "win/system.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace modifydevmode_test {

using namespace Qvpf;
using modifytest::Form;
using modifytest::Options;

// Checks CModifyDevmode by running its rules over in-memory feature tables and comparing what is
// left in them. The single rules come first, then the merge, sheet and application passes that
// chain them, and then the parts that need a manager or a print core helper. Most tests hand a
// list of cases to ModifyDevmodeTest::Check, which loads the table, sets country and core kind,
// and only then builds the editor and runs the rule. The core kind lives outside the fixtures, so
// a test that sets it has to put it back to kCoreKindNone.
constexpr int32_t kUni = kCoreKindUnidrv;
constexpr int32_t kPS = kCoreKindPostScript;
constexpr int32_t kNone = kCoreKindNone;

/// A dmFields mask as the "DMFields" feature writes it: decimal text.
std::string Mask(uint32_t bits) { return std::to_string(static_cast<int32_t>(bits)); }

// Selects which of the editor's two constructor pointers is set; the other one is null, so a rule
// cannot reach the table by the wrong way.
enum class Door { Manager, Light };

// One run of a rule. The table expected afterwards is "given" overlaid with "changed", so a case
// lists only differences; it can add or replace a value but cannot express a removed one.
struct Case {
  const char* name;
  int32_t core;
  Options given;
  Options changed;
  bool result;
  // Features whose writes fail. Naming a feature here while expecting true proves that the rule
  // did not try to write it, as in "already in line".
  std::set<std::string> refused = {};
  // The text the locale reports as LOCALE_ICOUNTRY. The font rule reads it: the default "1" is no
  // bitmap country, while the cases use "7", "30" and "359" as ones that are.
  const char16_t* country = u"1";
};

// Holds one table that both doors share, so the same cases and the same expected values serve the
// manager and the light access.
class ModifyDevmodeTest : public ::testing::TestWithParam<Door> {
 protected:
  void SetUp() override { host::resetAll(); }
  // The core kind survives the fixture object; without this the next test would start with the
  // core of the last case.
  void TearDown() override { SetCoreKind(kCoreKindNone); }

  /// The editor behind the door under test.
  CModifyDevmode Editor() {
    return GetParam() == Door::Manager ? CModifyDevmode(&m_manager, nullptr)
                                       : CModifyDevmode(nullptr, &m_lite);
  }

  /// Runs \p rule on each case and checks its result and every value afterwards.
  void Check(const std::vector<Case>& cases, const std::function<bool(CModifyDevmode&)>& rule) {
    // Cases run one after another on the same table and accesses, so what a case depends on is set
    // again at the top of each round.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Only options, refused names and recorded writes are renewed for each case. The table's
      // sideEffects and refusal stay as the test set them and so apply to every later Check of
      // that test.
      m_table.options = c.given;
      m_table.refused = c.refused;
      // Lets a rule wrapper that looks at the recorded writes see those of its own case only.
      m_table.writes.clear();
      host::setLocaleInfo(LOCALE_ICOUNTRY, c.country);
      // Set before the editor is built, so the rule finds the right core whether it is read at
      // construction or during the run.
      SetCoreKind(c.core);
      CModifyDevmode editor = Editor();
      EXPECT_EQ(rule(editor), c.result);
      Options expected = c.given;
      for (const auto& [name, value] : c.changed) expected[name] = value;
      // Comparing the whole table also catches a value the rule should have left alone. A write
      // that puts the same value back does not show here; tests that care about it read
      // m_table.writes.
      EXPECT_EQ(m_table.options, expected);
    }
  }

  // Must stay declared ahead of the two accesses, which are constructed from it: members are built
  // in declaration order and destroyed in reverse.
  modifytest::ScriptedOptions m_table;
  modifytest::ScriptedManager m_manager{m_table};
  modifytest::ScriptedLiteAccess m_lite{m_table};
};

INSTANTIATE_TEST_SUITE_P(Doors, ModifyDevmodeTest, ::testing::Values(Door::Manager, Door::Light),
                         [](const auto& info) {
                           return info.param == Door::Manager ? "Manager" : "Light";
                         });

// The argument names the feature to be rewritten and the other one is the source, so the same pair
// of values is tried in both directions. PDL and country can override the source.
TEST_P(ModifyDevmodeTest, TrueTypeFontAndTTOptionFollowEachOther) {
  const Options pcl = {{"PDLKind", "PCL"}};
  // insert keeps a name that is already present, so this can only add values to the base and never
  // replace one.
  auto with = [](Options o, Options more) {
    o.insert(more.begin(), more.end());
    return o;
  };
  // With TTOption as the target, "UseTrueTypeFont" gives "Bitmap" and other fonts give "SubDev". A
  // bitmap country turns the latter into "Bitmap" for PCL only: "UsePrinterFont" with country "7"
  // ends as "Bitmap", while PLW with country "30" ends as "SubDev". A missing target is a failure
  // even though the source could be read.
  Check(
      {{"UseTrueTypeFont prints as bitmap",
        kUni,
        with(pcl, {{"TrueTypeFont", "UseTrueTypeFont"}, {"TTOption", "SubDev"}}),
        {{"TTOption", "Bitmap"}},
        true},
       {"other fonts substitute",
        kUni,
        with(pcl, {{"TrueTypeFont", "UseTrueTypeFontReplacePrinterFont"}, {"TTOption", "Bitmap"}}),
        {{"TTOption", "SubDev"}},
        true},
       {"PCL in a bitmap country",
        kUni,
        with(pcl, {{"TrueTypeFont", "UsePrinterFont"}, {"TTOption", "SubDev"}}),
        {{"TTOption", "Bitmap"}},
        true,
        {},
        u"7"},
       {"other PDL in a bitmap country",
        kUni,
        {{"PDLKind", "PLW"}, {"TrueTypeFont", "UsePrinterFont"}, {"TTOption", "Bitmap"}},
        {{"TTOption", "SubDev"}},
        true,
        {},
        u"30"},
       {"already in line",
        kUni,
        with(pcl, {{"TrueTypeFont", "UseTrueTypeFont"}, {"TTOption", "Bitmap"}}),
        {},
        true,
        {"TTOption"}},
       {"TTOption missing", kUni, with(pcl, {{"TrueTypeFont", "UseTrueTypeFont"}}), {}, false},
       {"TTOption refused",
        kUni,
        with(pcl, {{"TrueTypeFont", "UseTrueTypeFont"}, {"TTOption", "SubDev"}}),
        {},
        false,
        {"TTOption"}}},
      [](CModifyDevmode& e) { return e.SyncTrueTypeFontOptions("TTOption"); });

  // In the other direction "SubDev" changes only "UseTrueTypeFont", to the replacing variant, and
  // leaves "UsePrinterFont" alone. With PCL in a bitmap country the rule first corrects its own
  // source: TTOption goes from "SubDev" to "Bitmap", and TrueTypeFont then follows that new value
  // to "UseTrueTypeFont", so two values change in one call.
  Check({{"download gives TrueType",
          kUni,
          with(pcl,
               {{"TTOption", "Download"}, {"TrueTypeFont", "UseTrueTypeFontReplacePrinterFont"}}),
          {{"TrueTypeFont", "UseTrueTypeFont"}},
          true},
         {"substitution replaces printer fonts",
          kUni,
          with(pcl, {{"TTOption", "SubDev"}, {"TrueTypeFont", "UseTrueTypeFont"}}),
          {{"TrueTypeFont", "UseTrueTypeFontReplacePrinterFont"}},
          true},
         {"printer fonts stay under substitution",
          kUni,
          with(pcl, {{"TTOption", "SubDev"}, {"TrueTypeFont", "UsePrinterFont"}}),
          {},
          true},
         {"a bitmap country forces bitmap first",
          kUni,
          with(pcl, {{"TTOption", "SubDev"}, {"TrueTypeFont", "UsePrinterFont"}}),
          {{"TTOption", "Bitmap"}, {"TrueTypeFont", "UseTrueTypeFont"}},
          true,
          {},
          u"359"},
         {"TrueTypeFont missing", kUni, with(pcl, {{"TTOption", "SubDev"}}), {}, false}},
        [](CModifyDevmode& e) { return e.SyncTrueTypeFontOptions("TrueTypeFont"); });

  // A target outside the pair is an error for this rule, with nothing written; SyncPaperSource
  // answers the same situation with true.
  Check({{"another target",
          kUni,
          with(pcl, {{"TTOption", "SubDev"}, {"TrueTypeFont", "UseTrueTypeFont"}}),
          {},
          false}},
        [](CModifyDevmode& e) { return e.SyncTrueTypeFontOptions("Copies"); });
}

// DefaultSource and InputBin mirror each other, and the argument names the one to be overwritten.
// The selection method is the gate: with "Driver" the rule succeeds without copying, but an
// unreadable method is a failure.
TEST_P(ModifyDevmodeTest, PaperSourceIsCopiedOnlyWhenTheApplicationChoosesTrays) {
  const Options trays = {{"PaperTraySelectionMethod", "Application"},
                         {"DefaultSource", "Tray2"},
                         {"InputBin", "Tray1"}};
  // Copies of the base with one value altered, so each case differs from the plain copying one in
  // a single respect.
  Options formSource = trays;
  formSource["DefaultSource"] = "FormSource";
  Options driverChooses = trays;
  driverChooses["PaperTraySelectionMethod"] = "Driver";
  Options noMethod = trays;
  noMethod.erase("PaperTraySelectionMethod");

  // InputBin is the source here: its "Tray1" replaces the "Tray2" of DefaultSource. A refused
  // write turns the result false and leaves both values as they were.
  Check({{"into DefaultSource", kUni, trays, {{"DefaultSource", "Tray1"}}, true},
         {"driver chooses", kUni, driverChooses, {}, true},
         {"no method", kUni, noMethod, {}, false},
         {"refused", kUni, trays, {}, false, {"DefaultSource"}}},
        [](CModifyDevmode& e) { return e.SyncPaperSource("DefaultSource"); });
  // The reverse copy has one exception: "FormSource" in DefaultSource is not carried over, and
  // that counts as success, with InputBin keeping "Tray1".
  Check({{"into InputBin", kUni, trays, {{"InputBin", "Tray2"}}, true},
         {"FormSource never goes into InputBin", kUni, formSource, {}, true},
         {"driver chooses", kUni, driverChooses, {}, true}},
        [](CModifyDevmode& e) { return e.SyncPaperSource("InputBin"); });
  // The exception works one way only, since "FormSource" found in InputBin is copied into
  // DefaultSource like a tray. Without InputBin there is no source to copy, which is a failure.
  Check({{"FormSource goes into DefaultSource",
          kUni,
          {{"PaperTraySelectionMethod", "Application"},
           {"DefaultSource", "Tray2"},
           {"InputBin", "FormSource"}},
          {{"DefaultSource", "FormSource"}},
          true},
         {"source missing",
          kUni,
          {{"PaperTraySelectionMethod", "Application"}, {"DefaultSource", "Tray2"}},
          {},
          false}},
        [](CModifyDevmode& e) { return e.SyncPaperSource("DefaultSource"); });
  // An unknown target is no error for this rule; it returns true and touches nothing.
  Check({{"another target", kUni, trays, {}, true}},
        [](CModifyDevmode& e) { return e.SyncPaperSource("Copies"); });
}

// The rule first writes ICMMethod and then adds 0x800000 (DM_ICMMETHOD) to DMFields, and the order
// shows in the failing cases. If the method is missing or refused, the mask stays 0x2; if the mask
// is missing, the method has already become "None" although the result is false.
TEST_P(ModifyDevmodeTest, IcmMethodFollowsTheImageAdjustment) {
  // "ICMAdjustment" gives "System", except for PLW in "General" graphics mode, which gives "None";
  // a different or missing adjustment also gives "None". The mask keeps its other bits: 0x2
  // becomes 0x800002, and a mask that has the bit already stays the same. The refused case starts
  // at "None", the value due, and still fails, so this rule writes without comparing first.
  Check({{"PLW general graphics",
          kUni,
          {{"PDLKind", "PLW"},
           {"GraphicsMode", "General"},
           {"ImageAdjustmentMode", "ICMAdjustment"},
           {"ICMMethod", "System"},
           {"DMFields", Mask(0)}},
          {{"ICMMethod", "None"}, {"DMFields", Mask(0x800000)}},
          true},
         {"ICM adjustment",
          kUni,
          {{"PDLKind", "PCL"},
           {"ImageAdjustmentMode", "ICMAdjustment"},
           {"ICMMethod", "None"},
           {"DMFields", Mask(0x2)}},
          {{"ICMMethod", "System"}, {"DMFields", Mask(0x800002)}},
          true},
         {"other adjustment",
          kUni,
          {{"PDLKind", "PLW"},
           {"GraphicsMode", "Photo"},
           {"ImageAdjustmentMode", "Other"},
           {"ICMMethod", "Device"},
           {"DMFields", Mask(0x800002)}},
          {{"ICMMethod", "None"}},
          true},
         {"no ICMMethod feature",
          kUni,
          {{"ImageAdjustmentMode", "ICMAdjustment"}, {"DMFields", Mask(0x2)}},
          {},
          false},
         {"ICMMethod refused",
          kUni,
          {{"ICMMethod", "None"}, {"DMFields", Mask(0x2)}},
          {},
          false,
          {"ICMMethod"}},
         {"no DMFields", kUni, {{"ICMMethod", "Device"}}, {{"ICMMethod", "None"}}, false}},
        [](CModifyDevmode& e) { return e.SyncICMMethod(); });
}

// Here the driver's OutputColor is the source and the public ColorMode the target. LimitColorMode
// may change the source itself, and that happens first, so ColorMode follows the limited value.
TEST_P(ModifyDevmodeTest, ColorModeFollowsTheOutputColor) {
  // For gray output, ColorMode becomes "Mono" if the application may specify colour or if
  // halftoning is off, and "Color" if halftoning is on. HalftonePrint is consulted only when the
  // application switch is off, so its absence matters in just one of the two cases without it. In
  // the last case "Gray" cannot be stored, and the rule stops before ColorMode, which keeps
  // "Color".
  Check({{"limit forces gray, application colour",
          kUni,
          {{"OutputColor", "Auto"},
           {"LimitColorMode", "On"},
           {"ApplicationSpecifyDmColor", "On"},
           {"ColorMode", "Color"}},
          {{"OutputColor", "Gray"}, {"ColorMode", "Mono"}},
          true},
         {"limit forces gray, halftone off",
          kUni,
          {{"OutputColor", "Auto"},
           {"LimitColorMode", "On"},
           {"ApplicationSpecifyDmColor", "Off"},
           {"HalftonePrint", "Off"},
           {"ColorMode", "Color"}},
          {{"OutputColor", "Gray"}, {"ColorMode", "Mono"}},
          true},
         {"gray with halftoning reports colour",
          kUni,
          {{"OutputColor", "Gray"},
           {"HalftonePrint", "On"},
           {"ApplicationSpecifyDmColor", "Off"},
           {"ColorMode", "Mono"}},
          {{"ColorMode", "Color"}},
          true},
         {"gray, application colour, no halftone feature",
          kUni,
          {{"OutputColor", "Gray"}, {"ApplicationSpecifyDmColor", "On"}, {"ColorMode", "Color"}},
          {{"ColorMode", "Mono"}},
          true},
         {"unreadable output counts as gray",
          kUni,
          {{"LimitColorMode", "On"}, {"ApplicationSpecifyDmColor", "On"}, {"ColorMode", "Color"}},
          {{"ColorMode", "Mono"}},
          true},
         {"colour output",
          kUni,
          {{"OutputColor", "Auto"},
           {"LimitColorMode", "Off"},
           {"ApplicationSpecifyDmColor", "On"},
           {"ColorMode", "Mono"}},
          {{"ColorMode", "Color"}},
          true},
         {"no halftone feature",
          kUni,
          {{"OutputColor", "Gray"}, {"ApplicationSpecifyDmColor", "Off"}, {"ColorMode", "Color"}},
          {},
          false},
         {"gray refused",
          kUni,
          {{"OutputColor", "Auto"},
           {"LimitColorMode", "On"},
           {"ApplicationSpecifyDmColor", "On"},
           {"ColorMode", "Color"}},
          {},
          false,
          {"OutputColor"}}},
        [](CModifyDevmode& e) { return e.SyncColorModeFromOutputColor(); });
}

// The opposite direction: ColorMode, as the application set it, is carried into the driver's
// OutputColor. If the application has no say, the rule turns round and brings ColorMode in line
// with the driver instead.
TEST_P(ModifyDevmodeTest, ApplicationColorReachesTheOutputColorOnlyWhenHonoured) {
  // Everything the application needs to turn gray output into colour: both switches on, a colour
  // device setting, and DM_COLOR (0x800) in the mask. The cases below take one condition away at a
  // time.
  const Options asksColour = {{"ApplicationSpecifyDmColor", "On"},
                              {"AppSpecifiedColorWhenOutputColorGray", "On"},
                              {"ColorSwitch", "Color"},
                              {"OutputColor", "Gray"},
                              {"ColorMode", "Color"},
                              {"DMFields", Mask(0x800)}};
  // Assigns through operator[], so it replaces values that are present, unlike the insert-based
  // helper of the font test.
  auto but = [](Options o, Options changes) {
    for (auto& [k, v] : changes) o[k] = v;
    return o;
  };
  // Two cases look alike but go opposite ways. With ApplicationSpecifyDmColor off, "Auto" output
  // forces ColorMode to "Color"; if IsSetByPrintTicket is "True" as well, ColorMode "Mono" wins
  // and OutputColor becomes "Gray". With the limit on, the application switch is turned off first
  // and the driver's direction runs afterwards, so three values change; if that switch is refused,
  // the rule fails before anything else is changed.
  Check(
      {{"colour on gray with both switches", kUni, asksColour, {{"OutputColor", "Auto"}}, true},
       {"no colour switch", kUni, but(asksColour, {{"ColorSwitch", "Mono"}}), {}, true},
       {"gray switch off",
        kUni,
        but(asksColour, {{"AppSpecifiedColorWhenOutputColorGray", "Off"}}),
        {},
        true},
       {"mono turns colour output gray",
        kUni,
        but(asksColour, {{"OutputColor", "Auto"}, {"ColorMode", "Mono"}}),
        {{"OutputColor", "Gray"}},
        true},
       {"no DM_COLOR",
        kUni,
        but(asksColour, {{"OutputColor", "Auto"}, {"ColorMode", "Mono"}, {"DMFields", Mask(0x2)}}),
        {},
        true},
       {"no ColorMode",
        kUni,
        [&] {
          Options o = but(asksColour, {{"OutputColor", "Auto"}});
          // The helper above can only set values, so a case that needs a feature to be absent has
          // to erase it.
          o.erase("ColorMode");
          return o;
        }(),
        {},
        true},
       {"refused", kUni, asksColour, {}, false, {"OutputColor"}},
       {"no application switch",
        kUni,
        {{"OutputColor", "Gray"}, {"HalftonePrint", "Off"}, {"ColorMode", "Color"}},
        {{"ColorMode", "Mono"}},
        true},
       {"limit turns the application switch off",
        kUni,
        {{"ApplicationSpecifyDmColor", "On"},
         {"LimitColorMode", "On"},
         {"OutputColor", "Auto"},
         {"HalftonePrint", "Off"},
         {"ColorMode", "Color"},
         {"DMFields", Mask(0x800)}},
        {{"ApplicationSpecifyDmColor", "Off"}, {"OutputColor", "Gray"}, {"ColorMode", "Mono"}},
        true},
       {"limit, switch refused",
        kUni,
        {{"ApplicationSpecifyDmColor", "On"}, {"LimitColorMode", "On"}, {"OutputColor", "Auto"}},
        {},
        false,
        {"ApplicationSpecifyDmColor"}},
       {"switch off: the driver colour wins",
        kUni,
        {{"ApplicationSpecifyDmColor", "Off"},
         {"OutputColor", "Auto"},
         {"HalftonePrint", "On"},
         {"ColorMode", "Mono"},
         {"DMFields", Mask(0x800)}},
        {{"ColorMode", "Color"}},
        true},
       {"switch off, set by a print ticket",
        kUni,
        {{"ApplicationSpecifyDmColor", "Off"},
         {"IsSetByPrintTicket", "True"},
         {"OutputColor", "Auto"},
         {"HalftonePrint", "On"},
         {"ColorMode", "Mono"},
         {"DMFields", Mask(0x800)}},
        {{"OutputColor", "Gray"}},
        true}},
      [](CModifyDevmode& e) { return e.ApplyColorModeToOutputColor(); });
}

// The decision behind the colour rule, tested without a table. DM_COLOR must be in the mask in
// every case; gray output additionally needs both switches to be on, so "On" with "Off" is not
// enough. An empty output text is treated like colour output and needs the mask bit alone.
TEST(ModifyDevmodeHelpers, ApplicationColorHonoured) {
  struct Row {
    const char* output;
    uint32_t fields;
    const char* specify;
    const char* whenGray;
    bool honoured;
  } rows[] = {
      {"Auto", 0x800, "Off", "Off", true}, {"Auto", 0x2, "On", "On", false},
      {"Gray", 0x800, "On", "On", true},   {"Gray", 0x800, "On", "Off", false},
      {"Gray", 0x800, "Off", "On", false}, {"", 0x800, "Off", "Off", true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(CModifyDevmode::IsApplicationColorHonoured(r.output, r.fields, r.specify, r.whenGray),
              r.honoured)
        << r.output << " " << r.fields << " " << r.specify << " " << r.whenGray;
  }
}

// What the zoom switch does depends on the family. Other families only have DM_SCALE (0x10) set or
// cleared, while "Tolvar" also gets AppZoomValue reset to "100" when the switch is off, and its
// mask is changed under Unidrv only.
TEST_P(ModifyDevmodeTest, ApplicationZoomByFamilyAndCore) {
  const Options on = {{"ApplyZoomToApplication", "On"}, {"DMFields", Mask(0x2)}};
  // The mask is DM_SCALE plus DM_PAPERSIZE, so clearing must leave 0x2. The zoom starts at "150"
  // so that a reset to "100" is visible, and so is its absence for other families.
  const Options off = {
      {"ApplyZoomToApplication", "Off"}, {"DMFields", Mask(0x12)}, {"AppZoomValue", "150"}};
  auto tolvar = [](Options o) {
    o["pfsst_DevicePF"] = "Tolvar";
    return o;
  };
  // On PostScript a "Tolvar" device that is switched on changes nothing and still succeeds, and
  // one that is switched off changes only the zoom value, leaving 0x12 in the mask. A missing
  // switch, a missing mask and a refused mask are all failures.
  Check({{"on sets DM_SCALE", kUni, on, {{"DMFields", Mask(0x12)}}, true},
         {"off clears DM_SCALE", kUni, off, {{"DMFields", Mask(0x2)}}, true},
         {"other family on PostScript", kPS, off, {{"DMFields", Mask(0x2)}}, true},
         {"Tolvar on, Unidrv", kUni, tolvar(on), {{"DMFields", Mask(0x12)}}, true},
         {"Tolvar off, Unidrv",
          kUni,
          tolvar(off),
          {{"AppZoomValue", "100"}, {"DMFields", Mask(0x2)}},
          true},
         {"Tolvar on, PostScript", kPS, tolvar(on), {}, true},
         {"Tolvar off, PostScript", kPS, tolvar(off), {{"AppZoomValue", "100"}}, true},
         {"Tolvar off, no core", kNone, tolvar(off), {{"AppZoomValue", "100"}}, true},
         {"no switch", kUni, {{"DMFields", Mask(0x2)}}, {}, false},
         {"no DMFields", kUni, {{"ApplyZoomToApplication", "On"}}, {}, false},
         {"DMFields refused", kUni, on, {}, false, {"DMFields"}}},
        [](CModifyDevmode& e) { return e.SyncApplicationZoom(); });
}

// DM_COLLATE (0x8000) is removed from the mask when collating is asked for but the device has no
// means to do it. The helper passed is null, so the answer on metafile spooling comes from the
// MetafileSpool feature.
TEST_P(ModifyDevmodeTest, CollateIsClearedWhenTheDeviceCannotCollate) {
  // No spooling and neither disk, so nothing is left to collate on. The mask also holds DM_SCALE
  // (0x10), which has to survive: 0x8010 becomes 0x10.
  const Options noStore = {{"Collate", "On"},       {"MetafileSpool", "False"},
                           {"pfsst_DevicePF", "X"}, {"HardDisk", "False"},
                           {"RamDisk", "False"},    {"DMFields", Mask(0x8010)}};
  // For this family the disks play no part; DeviceCollate and ElectronicSort must both be on.
  // MetafileSpool is "True" here, which shows that spooling does not rescue the bit when one of
  // them is missing.
  const Options tolvar = {
      {"Collate", "On"},         {"MetafileSpool", "True"}, {"pfsst_DevicePF", "Tolvar"},
      {"DeviceCollate", "True"}, {"ElectronicSort", "On"},  {"DMFields", Mask(0x8010)}};
  auto but = [](Options o, Options changes) {
    for (auto& [k, v] : changes) o[k] = v;
    return o;
  };
  auto without = [](Options o, const char* name) {
    o.erase(name);
    return o;
  };
  const Options cleared = {{"DMFields", Mask(0x10)}};
  // Missing features are not treated alike. Without Collate, MetafileSpool or the family the rule
  // fails, while a missing HardDisk counts as present and a missing RamDisk as absent. The
  // "collate off" case holds nothing but that one feature and still succeeds, so the rule leaves
  // before it reads the others.
  Check({{"no disk to collate on", kPS, noStore, cleared, true},
         {"collate off", kPS, {{"Collate", "Off"}}, {}, true},
         {"no Collate", kPS, without(noStore, "Collate"), {}, false},
         {"no metafile switch", kPS, without(noStore, "MetafileSpool"), {}, false},
         {"no family", kPS, without(noStore, "pfsst_DevicePF"), {}, false},
         {"metafile spooling", kPS, but(noStore, {{"MetafileSpool", "True"}}), {}, true},
         {"hard disk by default", kPS, without(noStore, "HardDisk"), {}, true},
         {"no RAM disk by default", kPS, without(noStore, "RamDisk"), cleared, true},
         {"RAM disk", kPS, but(noStore, {{"RamDisk", "True"}}), {}, true},
         {"clear fails", kPS, without(noStore, "DMFields"), {}, false},
         {"Tolvar collates", kPS, tolvar, {}, true},
         {"Tolvar without device collate", kPS, but(tolvar, {{"DeviceCollate", "False"}}), cleared,
          true},
         {"Tolvar device collate by default off", kPS, without(tolvar, "DeviceCollate"), cleared,
          true},
         {"Tolvar electronic sort off by default", kPS, without(tolvar, "ElectronicSort"), cleared,
          true}},
        [](CModifyDevmode& e) { return e.SyncCollateField(nullptr); });
}

// Three rules that concern the paper size, run in turn on one table. The scripted side effect set
// up halfway stays active for the last Check only because that one comes after it.
TEST_P(ModifyDevmodeTest, CustomPageSizeAndPaperSizeRewrites) {
  const Options custom = {
      {"PaperSize", "SpecifySize"}, {"PaperWidth", "2100"}, {"PaperLength", "2970"}};
  // Only "SpecifySize" copies PaperWidth and PaperLength to the custom fields. Both are needed
  // before either is copied, so a missing width also keeps the length from being written. A
  // refused write, however, does not stop the other one and does not make the result false.
  Check(
      {{"custom size",
        kUni,
        custom,
        {{"CustomPageWidth", "2100"}, {"CustomPageLength", "2970"}},
        true},
       {"standard size",
        kUni,
        {{"PaperSize", "A4"}, {"PaperWidth", "2100"}, {"PaperLength", "2970"}},
        {},
        true},
       {"no width", kUni, {{"PaperSize", "SpecifySize"}, {"PaperLength", "2970"}}, {}, true},
       {"width refused", kUni, custom, {{"CustomPageLength", "2970"}}, true, {"CustomPageWidth"}}},
      [](CModifyDevmode& e) { return e.SyncCustomPageSize(); });

  // Setting the paper size to the value it already has leaves the table equal, so the usual
  // comparison could not tell whether the rule wrote anything.
  Check({{"rewritten", kUni, {{"PaperSize", "A4"}}, {}, true},
         {"no paper size", kUni, {}, {}, false},
         {"refused", kUni, {{"PaperSize", "A4"}}, {}, false, {"PaperSize"}}},
        [this](CModifyDevmode& e) {
          const bool r = e.ReapplyPaperSize();
          // The recorded writes show that the size really was set once. They must be empty when
          // there is no size to write back or the write is refused.
          EXPECT_EQ(m_table.writes,
                    m_table.options.count("PaperSize") != 0 && m_table.refused.empty()
                        ? std::vector<std::string>{"PaperSize=A4"}
                        : std::vector<std::string>{});
          return r;
        });

  // Setting the paper size rewrites dmFields; with the paper-information handling on,
  // the mask read before the set, plus DM_PAPERLENGTH and DM_PAPERWIDTH, is what stays.
  m_table.sideEffects["PaperSize"] = {{"DMFields", Mask(0x100)}};
  // The mask starts with DM_PAPERSIZE alone, which makes the two added bits easy to see: 0x2 | 0x4
  // | 0x8 is 0xE.
  const Options info = {
      {"PaperSize", "A4"}, {"ChangePaperInfoHandling", "On"}, {"DMFields", Mask(0x2)}};
  // The side effect puts 0x100 into the mask as soon as the size is set, so a final 0x100 means
  // that the mask was not restored. That is a success when the handling is off or no mask could be
  // read, but a failure when the restoring write is refused. If the size itself is refused, the
  // side effect does not occur and the mask keeps 0x2.
  Check({{"paper information kept", kUni, info, {{"DMFields", Mask(0xE)}}, true},
         {"handling off",
          kUni,
          {{"PaperSize", "A4"}, {"ChangePaperInfoHandling", "Off"}, {"DMFields", Mask(0x2)}},
          {{"DMFields", Mask(0x100)}},
          true},
         {"no mask",
          kUni,
          {{"PaperSize", "A4"}, {"ChangePaperInfoHandling", "On"}},
          {{"DMFields", Mask(0x100)}},
          true},
         {"paper size refused", kUni, info, {}, false, {"PaperSize"}},
         {"mask refused", kUni, info, {{"DMFields", Mask(0x100)}}, false, {"DMFields"}},
         {"no paper size",
          kUni,
          {{"ChangePaperInfoHandling", "On"}, {"DMFields", Mask(0x2)}},
          {},
          false}},
        [](CModifyDevmode& e) { return e.ReapplyPaperSizeWithPaperInfo(); });
}

TEST_P(ModifyDevmodeTest, OnlyZeroCountsAsSuccess) {
  // The light access refuses a value it does not allow with 1.
  m_table.refusal = 1;
  // A result of 1 passes the SUCCEEDED macro, which only looks for negative values. A rule that
  // tested its writes that way would report success here although InputBin still holds "Tray1".
  Check({{"not allowed",
          kUni,
          {{"PaperTraySelectionMethod", "Application"},
           {"DefaultSource", "Tray2"},
           {"InputBin", "Tray1"}},
          {},
          false,
          {"InputBin"}}},
        [](CModifyDevmode& e) { return e.SyncPaperSource("InputBin"); });
}

/// A printer where every rule of the passes has something to change.
Options PassWorld(bool tolvar) {
  // The passes share this table so that their differences come from the core and the family alone.
  // The values of each pair disagree on purpose, for instance TrueTypeFont with TTOption and
  // DefaultSource with InputBin, so a pass that runs a rule leaves a trace, and the direction it
  // ran in can be told.
  Options o = {{"TrueTypeFont", "UseTrueTypeFont"},
               {"TTOption", "SubDev"},
               {"PDLKind", "PCL"},
               {"PaperTraySelectionMethod", "Application"},
               {"DefaultSource", "Tray2"},
               {"InputBin", "Tray1"},
               {"ImageAdjustmentMode", "ICMAdjustment"},
               {"ICMMethod", "None"},
               {"OutputColor", "Gray"},
               {"ApplicationSpecifyDmColor", "On"},
               {"AppSpecifiedColorWhenOutputColorGray", "On"},
               {"ColorSwitch", "Color"},
               {"ColorMode", "Color"},
               {"ApplyZoomToApplication", "On"},
               {"AppZoomValue", "150"},
               {"Collate", "On"},
               {"MetafileSpool", "False"},
               {"HardDisk", "False"},
               {"RamDisk", "False"},
               {"DeviceCollate", "False"},
               {"Copies", "1000"},
               {"PaperSize", "A4"},
               {"ChangePaperInfoHandling", "On"},
               {"dmPaperSize", "9"},
               {"DMFields", Mask(0x8800)},  // DM_COLLATE | DM_COLOR
               {"pfsst_DevicePF", "Standard"}};
  // The family variant also switches the zoom off, so the two tables together cover both the
  // setting and the clearing of DM_SCALE.
  if (tolvar) {
    o["pfsst_DevicePF"] = "Tolvar";
    o["ApplyZoomToApplication"] = "Off";
  }
  return o;
}

// Under Unidrv the pass runs the ICM and zoom rules, under PostScript the collate rule, with the
// zoom value reset only for "Tolvar". The limit on copies belongs to that family and applies on
// every core, even with none set.
TEST_P(ModifyDevmodeTest, MergePassByCoreAndFamily) {
  const Options standard = PassWorld(false), tolvar = PassWorld(true);
  // 999 is the largest number that stays. The hexadecimal text 0x3E8 is 1000, so it must be read
  // as a number and fall back to "1" like the decimal one.
  Options copies999 = tolvar, copiesHex = tolvar;
  copies999["Copies"] = "999";
  copiesHex["Copies"] = "0x3E8";
  // The Unidrv mask grows from 0x8800 by DM_ICMMETHOD to 0x808800 and by DM_SCALE to 0x808810;
  // DM_COLLATE stays, as the collate rule does not run there. Under PostScript that rule removes
  // 0x8000 and leaves 0x800. The last case shows that a failed rule does not end the pass: the
  // result is false, yet the copies are still corrected.
  Check({{"Unidrv", kUni, standard, {{"ICMMethod", "System"}, {"DMFields", Mask(0x808810)}}, true},
         {"Unidrv, Tolvar",
          kUni,
          tolvar,
          {{"ICMMethod", "System"},
           {"AppZoomValue", "100"},
           {"DMFields", Mask(0x808800)},
           {"Copies", "1"}},
          true},
         {"PostScript", kPS, standard, {{"DMFields", Mask(0x800)}}, true},
         {"PostScript, Tolvar",
          kPS,
          tolvar,
          {{"AppZoomValue", "100"}, {"DMFields", Mask(0x800)}, {"Copies", "1"}},
          true},
         {"no core", kNone, standard, {}, true},
         {"no core, Tolvar", kNone, tolvar, {{"Copies", "1"}}, true},
         {"999 copies stay", kNone, copies999, {}, true},
         {"copies in hexadecimal", kNone, copiesHex, {{"Copies", "1"}}, true},
         {"failed rules",
          kUni,
          {{"pfsst_DevicePF", "Tolvar"}, {"Copies", "1000"}},
          {{"Copies", "1"}},
          false}},
        [](CModifyDevmode& e) { return e.SyncPublicDevmodeFeatures(nullptr); });
}

// Before a sheet the driver's settings win, so the paired rules run in the direction that writes
// TTOption, DefaultSource and ColorMode. Copies is no concern of this pass and stays at "1000"
// even for "Tolvar".
TEST_P(ModifyDevmodeTest, SheetPassByCoreAndFamily) {
  const Options standard = PassWorld(false), tolvar = PassWorld(true);
  // The values that change under Unidrv for both families; only the zoom and the mask differ
  // between them.
  const Options unidrv = {{"TTOption", "Bitmap"},
                          {"DefaultSource", "Tray1"},
                          {"ICMMethod", "System"},
                          {"ColorMode", "Mono"}};
  auto plus = [](Options o, Options more) {
    o.insert(more.begin(), more.end());
    return o;
  };
  // Starting from 0x8800, the ICM rule gives 0x808800, the zoom rule 0x808810, and the paper-size
  // rewrite adds DM_PAPERLENGTH and DM_PAPERWIDTH (0xC) for 0x80881C. "Tolvar" has the zoom off
  // and therefore ends without 0x10. The empty table fails even without a core, because the paper
  // size is rewritten on every core.
  Check({{"Unidrv", kUni, standard, plus(unidrv, {{"DMFields", Mask(0x80881C)}}), true},
         {"Unidrv, Tolvar", kUni, tolvar,
          plus(unidrv, {{"AppZoomValue", "100"}, {"DMFields", Mask(0x80880C)}}), true},
         {"PostScript", kPS, standard, {{"DMFields", Mask(0x800)}}, true},
         {"PostScript, Tolvar",
          kPS,
          tolvar,
          {{"AppZoomValue", "100"}, {"DMFields", Mask(0x800)}},
          true},
         {"no core", kNone, standard, {}, true},
         {"no core, Tolvar", kNone, tolvar, {}, true},
         {"no paper size", kNone, {}, {}, false}},
        [this](CModifyDevmode& e) {
          const bool r = e.PrepareSheetDevmodeFeatures();
          // Checks the order, which the final values alone would not show: rewriting the paper
          // size closes the pass. Under Unidrv the mask is put back after it and is the very last
          // write; on other cores the size itself is. Without a paper size there is no write to
          // look at.
          if (m_table.options.count("PaperSize") != 0) {
            EXPECT_EQ(
                m_table.writes.size() > 0 ? m_table.writes.back() : "",
                GetCoreKind() == kUni ? "DMFields=" + m_table.options["DMFields"] : "PaperSize=A4");
          }
          return r;
        });
}

// The counterpart of the sheet pass: the application's values win, so TrueTypeFont and InputBin
// are written from TTOption and DefaultSource. Only Unidrv runs these rules; the other cores are
// left with the paper-size steps.
TEST_P(ModifyDevmodeTest, ApplicationPassByCoreAndFamily) {
  const Options standard = PassWorld(false), tolvar = PassWorld(true);
  const Options unidrv = {{"TrueTypeFont", "UseTrueTypeFontReplacePrinterFont"},
                          {"InputBin", "Tray2"}};
  // For "Tolvar" the application's colour is carried over too: the table meets every condition for
  // it, so OutputColor goes from "Gray" to "Auto".
  Options colour = unidrv;
  colour["OutputColor"] = "Auto";
  // The application's paper size needs the manager: behind a light access the pass fails.
  const bool managed = GetParam() == Door::Manager;
  // Both doors must leave the same values behind and differ only in the result, so a failed paper
  // step does not keep the other rules from running.
  Check({{"Unidrv", kUni, standard, unidrv, managed},
         {"Unidrv, Tolvar", kUni, tolvar, colour, managed},
         {"PostScript", kPS, standard, {}, managed},
         {"PostScript, Tolvar", kPS, tolvar, {}, managed},
         {"no core", kNone, standard, {}, managed},
         {"no core, Tolvar", kNone, tolvar, {}, managed}},
        [this](CModifyDevmode& e) {
          const bool r = e.ApplyApplicationDevmodeFeatures();
          // The paper size is written back at the end on every core, even when the pass returns
          // false.
          EXPECT_EQ(m_table.writes.back(), "PaperSize=A4");
          return r;
        });
}

/// The form search and the application's paper size: both need the manager.
class ModifyDevmodeFormTest : public ::testing::Test {
 protected:
  // Form sizes are a hundred times finer than PaperWidth and PaperLength, and the entries are near
  // misses of one another. "A4" is slightly off the round numbers to show that the remainder is
  // cut: 210050 gives 2100 and 297099 gives 2970. "A4Small" has the right code but the wrong size,
  // "A4Flat" fits exactly and yet is not the answer, and "A4Twin" fits as well but comes after
  // "A4".
  void SetUp() override {
    m_manager.forms = {{"A4Small", "9", {209000, 296000}}, {"A4Flat", "9", {210000, 297000}, 4},
                       {"A4", "9", {210050, 297099}},      {"A4Twin", "9", {210000, 297000}},
                       {"Letter", "1", {215900, 279400}},  {"NoId", "", {100000, 100000}}};
  }
  void TearDown() override { SetCoreKind(kCoreKindNone); }

  modifytest::ScriptedOptions m_table;
  modifytest::ScriptedManager m_manager{m_table};
};

// Code, width and length must all match. The remainder is dropped and not rounded, so 2971 and
// 2101 find nothing although the form measures 297099 by 210050. A form without an identifier is
// found under code 0.
TEST_F(ModifyDevmodeFormTest, FormSearchMatchesCodeAndDimensions) {
  struct Row {
    uint16_t code;
    const char* width;
    const char* length;
    const char* found;  ///< null: none
  } rows[] = {
      {9, "2100", "2970", "A4"},  // two options of FormID 9: the one of matching dimensions
      {1, "2159", "2794", "Letter"}, {0, "1000", "1000", "NoId"},  // no FormID reads as 0
      {9, "2100", "2971", nullptr},  {9, "2101", "2970", nullptr},
      {5, "2100", "2970", nullptr},  {9, "2100", nullptr, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    // Assigning a fresh table removes the PaperLength of the row before, so a row with a null
    // length really runs without that feature.
    m_table.options = {{"PaperWidth", r.width}};
    if (r.length != nullptr) m_table.options["PaperLength"] = r.length;
    CModifyDevmode editor(&m_manager, nullptr);
    std::string option;
    EXPECT_EQ(editor.FindPaperSizeForForm(r.code, &option), r.found != nullptr);
    if (r.found != nullptr) {
      EXPECT_EQ(option, r.found);
      EXPECT_EQ(m_manager.lastOptionFlags, 0x17u);
    }
  }
  modifytest::ScriptedLiteAccess lite(m_table);
  std::string option;
  EXPECT_FALSE(CModifyDevmode(nullptr, &lite).FindPaperSizeForForm(9, &option));
}

// The paper size of the last merge replaces the current one only if DM_PAPERSIZE (0x2) was set in
// that merge, the code differs from "dmPaperSize", and a form with this code and the current
// dimensions exists. If one of these does not hold, the size stays and the step still succeeds;
// only an unreadable "dmPaperSize" is a failure.
TEST_F(ModifyDevmodeFormTest, ApplicationPaperSizeComesFromTheLastMerge) {
  struct Row {
    const char* name;
    uint16_t merged;
    uint32_t mergedSet;
    const char* current;  ///< "dmPaperSize"; null: unreadable
    const char* paperSize;
    bool result;
  } rows[] = {
      {"merged size taken", 9, 0x2, "1", "A4", true},
      {"DM_PAPERSIZE not set in the merge", 9, 0, "1", "Letter", true},
      {"same size", 1, 0x2, "1", "Letter", true},
      {"same as a 16-bit value", 9, 0x2, "65545", "Letter", true},
      {"no form of the merged size", 5, 0x2, "1", "Letter", true},
      {"no current size", 9, 0x2, nullptr, "Letter", false},
  };
  for (int32_t core : {kUni, kPS, kNone}) {
    SetCoreKind(core);
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.name) + " on core " + std::to_string(core));
      // Rebuilt for every row, because a successful step leaves "A4" behind, which would hide
      // whether the next row changed anything.
      m_table.options = {{"PaperSize", "Letter"}, {"PaperWidth", "2100"}, {"PaperLength", "2970"}};
      if (r.current != nullptr) m_table.options["dmPaperSize"] = r.current;
      m_manager.SetMergedPaperSize(r.merged, r.mergedSet);
      CModifyDevmode editor(&m_manager, nullptr);
      // The table holds none of the font and tray features that the pass also handles under
      // Unidrv, so its result is false there in every row. The paper step still runs, which is why
      // the size is checked on all cores alike.
      EXPECT_EQ(editor.ApplyApplicationDevmodeFeatures(), r.result && core != kUni);
      EXPECT_EQ(m_table.options["PaperSize"], r.paperSize);
    }
  }

  // A failed paper step still lets the custom size through.
  SetCoreKind(kNone);
  m_table.options = {{"PaperSize", "SpecifySize"}, {"PaperWidth", "1000"}, {"PaperLength", "1500"}};
  modifytest::ScriptedLiteAccess lite(m_table);
  EXPECT_FALSE(CModifyDevmode(nullptr, &lite).ApplyApplicationDevmodeFeatures());
  EXPECT_EQ(m_table.options["CustomPageWidth"], "1000");
  EXPECT_EQ(m_table.options["CustomPageLength"], "1500");
}

/// The collate rule asks the core whether it spools metafiles over the light access's
/// DEVMODE: the sample printer on the PostScript core, whose default is "True".
class ModifyDevmodeCoreTest : public ::testing::Test {
 protected:
  // Order matters here: the sample device is installed before a helper and a default DEVMODE are
  // created for its printer.
  void SetUp() override {
    host::resetAll();
    host::installSampleDevice(host::CoreDriver::PScript5);
    m_unknown = host::createCoreHelper(host::kSamplePrinterName);
    // A failed assertion leaves SetUp early but TearDown still runs, hence its null checks on both
    // pointers.
    ASSERT_NE(m_unknown, nullptr);
    void* ps = nullptr;
    // A successful QueryInterface adds a reference of its own, so m_helper and m_unknown each need
    // their own Release.
    ASSERT_EQ(m_unknown->QueryInterface(IID_IPrintCoreHelperPS, &ps), S_OK);
    m_helper = static_cast<IPrintCoreHelperPS*>(ps);
    m_devmode = host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::PScript5);
    SetCoreKind(kPS);
    // The driver's own switch says no metafiles are spooled; without a disk the device
    // cannot collate then.
    m_table.options = {{"Collate", "On"},       {"MetafileSpool", "False"},
                       {"pfsst_DevicePF", "X"}, {"HardDisk", "False"},
                       {"RamDisk", "False"},    {"DMFields", Mask(0x8010)}};
  }
  // Both references are given back before the host is reset, so no helper is released after the
  // device it was made for has been cleared away.
  void TearDown() override {
    if (m_helper != nullptr) m_helper->Release();
    if (m_unknown != nullptr) m_unknown->Release();
    SetCoreKind(kCoreKindNone);
    host::resetAll();
  }
  DEVMODEW* Devmode() { return reinterpret_cast<DEVMODEW*>(m_devmode.data()); }
  // Changes the setting inside m_devmode, which the light access also points to, so an access
  // built earlier sees the new value. The feature table and its MetafileSpool are not affected. An
  // assertion that fails here ends only this helper, not the calling test.
  void SetCoreMetafileSpooling(const char* option) {
    const PRINT_FEATURE_OPTION pair{"%MetafileSpooling", option};
    DWORD written = 0, result = 0;
    ASSERT_EQ(m_helper->SetOptions(Devmode(), static_cast<DWORD>(m_devmode.size()), FALSE, &pair, 1,
                                   &written, &result),
              S_OK);
  }

  IUnknown* m_unknown = nullptr;
  IPrintCoreHelperPS* m_helper = nullptr;
  std::vector<uint8_t> m_devmode;
  modifytest::ScriptedOptions m_table;
};

// The core's answer and the driver's MetafileSpool disagree at first, so the mask tells which one
// was used: 0x8010 means that the core was asked and spools, 0x10 that no spooling was assumed.
TEST_F(ModifyDevmodeCoreTest, TheCoreAnswersOverALightAccessWithADevmode) {
  modifytest::ScriptedLiteAccess overDevmode(m_table, Devmode());
  EXPECT_TRUE(CModifyDevmode(nullptr, &overDevmode).SyncCollateField(m_helper));
  EXPECT_EQ(m_table.options["DMFields"], Mask(0x8010));  // the core spools metafiles

  // With the core saying "False" as well and neither disk present, the bit has to go. The mask
  // still holds 0x8010 from the step before, so it needs no reset here.
  SetCoreMetafileSpooling("False");
  EXPECT_TRUE(CModifyDevmode(nullptr, &overDevmode).SyncCollateField(m_helper));
  EXPECT_EQ(m_table.options["DMFields"], Mask(0x10));

  // The merge pass hands its helper on.
  SetCoreMetafileSpooling("True");
  // The previous call removed DM_COLLATE; without putting it back, the next check could not show
  // that the bit is kept.
  m_table.options["DMFields"] = Mask(0x8010);
  EXPECT_TRUE(CModifyDevmode(nullptr, &overDevmode).SyncPublicDevmodeFeatures(m_helper));
  EXPECT_EQ(m_table.options["DMFields"], Mask(0x8010));
  // The same pass without a helper falls back to MetafileSpool, which is "False", so the bit is
  // cleared although the core still spools.
  EXPECT_TRUE(CModifyDevmode(nullptr, &overDevmode).SyncPublicDevmodeFeatures(nullptr));
  EXPECT_EQ(m_table.options["DMFields"], Mask(0x10));
}

TEST_F(ModifyDevmodeCoreTest, WithoutLightAccessOrDevmodeTheDriverSwitchAnswers) {
  // The core would say "True"; the helper cannot be asked, so "MetafileSpool" answers,
  // as without a helper.
  modifytest::ScriptedLiteAccess noDevmode(m_table);
  EXPECT_TRUE(CModifyDevmode(nullptr, &noDevmode).SyncCollateField(m_helper));
  EXPECT_EQ(m_table.options["DMFields"], Mask(0x10));

  m_table.options["DMFields"] = Mask(0x8010);
  // Behind a manager there is no light access to supply a DEVMODE, so the helper goes unused
  // although it was passed.
  modifytest::ScriptedManager manager(m_table);
  EXPECT_TRUE(CModifyDevmode(&manager, nullptr).SyncCollateField(m_helper));
  EXPECT_EQ(m_table.options["DMFields"], Mask(0x10));

  // With the fallback gone as well, there is no answer on spooling left, and the rule fails
  // instead of assuming one.
  m_table.options.erase("MetafileSpool");
  EXPECT_FALSE(CModifyDevmode(&manager, nullptr).SyncCollateField(m_helper));
}

// The core would answer "True" and keep the bit. One GetOption call is set to fault; the rule must
// absorb that, go on as if nothing were spooled, and still report success.
TEST_F(ModifyDevmodeCoreTest, AFaultInsideTheCoreCountsAsNoMetafileSpooling) {
  modifytest::ScriptedLiteAccess overDevmode(m_table, Devmode());
  host::failCoreHelperCalls(host::CoreHelperCall::GetOption, 1);
  EXPECT_TRUE(CModifyDevmode(nullptr, &overDevmode).SyncCollateField(m_helper));
  EXPECT_EQ(m_table.options["DMFields"], Mask(0x10));
  // The rule made the one faulting call.
  PCSTR option = nullptr;
  // If the rule had not called GetOption, the fault would still be waiting and would strike this
  // call instead.
  EXPECT_NO_THROW(m_helper->GetOption(Devmode(), 0, "PageSize", &option));
}

// With both accesses present the manager alone is read and written, and the light access sees
// nothing. With neither, each accessor returns E_FAIL.
TEST(ModifyDevmodeAccessors, TheManagerAnswersBeforeTheLightAccess) {
  // Unlike the rule tests, each access gets a table of its own here; with different "Copies"
  // values the answer itself tells which one was asked.
  modifytest::ScriptedOptions managed, light;
  managed.options = {{"Copies", "3"}};
  light.options = {{"Copies", "5"}};
  modifytest::ScriptedManager manager(managed);
  modifytest::ScriptedLiteAccess lite(light);

  struct Row {
    IDeviceModelMgr* manager;
    CDMLiteAccess* lite;
    HRESULT hr;
    const char* text;
    // The table that must receive the writes; null means that neither may.
    modifytest::ScriptedOptions* written;
  } rows[] = {{&manager, nullptr, S_OK, "3", &managed},
              {nullptr, &lite, S_OK, "5", &light},
              {&manager, &lite, S_OK, "3", &managed},
              {nullptr, nullptr, E_FAIL, "", nullptr}};
  for (const Row& r : rows) {
    CModifyDevmode editor(r.manager, r.lite);
    std::string text;
    int32_t number = -1;
    EXPECT_EQ(editor.GetOptionString("Copies", text), r.hr);
    EXPECT_EQ(editor.GetOptionInt("Copies", number), r.hr);
    if (r.hr == S_OK) {
      EXPECT_EQ(text, r.text);
      EXPECT_EQ(number, std::atoi(r.text));
    }
    // Both records are emptied so that the comparison below sees this row's writes alone,
    // including the absence of writes on the other side.
    managed.writes.clear();
    light.writes.clear();
    EXPECT_EQ(editor.SetOptionString("Collate", "Off"), r.hr);
    EXPECT_EQ(editor.SetOptionInt("Copies", 7), r.hr);
    // The number arrives in the table as decimal text, in the order the two calls were made.
    const std::vector<std::string> expected = {"Collate=Off", "Copies=7"};
    EXPECT_EQ(managed.writes, r.written == &managed ? expected : std::vector<std::string>{});
    EXPECT_EQ(light.writes, r.written == &light ? expected : std::vector<std::string>{});
    // The write above left "7" in one of the tables; the later rows expect to read "3" or "5"
    // again.
    managed.options["Copies"] = "3";
    light.options["Copies"] = "5";
  }
}

// An editor without any access must fail cleanly in each pass instead of using a null pointer. The
// merge pass without a core is the one that returns true, since no rule that could fail is run.
TEST(ModifyDevmodeAccessors, WithoutManagerOrLightAccessNothingChanges) {
  CModifyDevmode editor(nullptr, nullptr);
  for (int32_t core : {kUni, kPS, kNone}) {
    SetCoreKind(core);
    // Without a core the merge pass has only the copies step, which sets no result.
    EXPECT_EQ(editor.SyncPublicDevmodeFeatures(nullptr), core == kNone) << core;
    EXPECT_FALSE(editor.PrepareSheetDevmodeFeatures()) << core;
    EXPECT_FALSE(editor.ApplyApplicationDevmodeFeatures()) << core;
  }
  std::string option;
  EXPECT_FALSE(editor.FindPaperSizeForForm(9, &option));
  // This test has no fixture to do it, so it puts the core kind back itself.
  SetCoreKind(kCoreKindNone);
}

}  // namespace modifydevmode_test
