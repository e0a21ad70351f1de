// tests/pf/ui/watermarklist_test.cpp - the watermark list over both kinds of watermark
// The sample with the fuller predefined list of tq7140_wmlist.vnfi merged on top ("Draft",
// "Confidential" twice, "Copy", "Received"; "Watermark" with three options, so two user
// watermarks fit), its layout of the watermark editor and constraint handler behind the
// data manager, and the user store of the sample printer in the host registry.
#include "qvui/watermark/watermarklist.h"

#include "qvpf/codepage.h"
#include "qvpf/cst_handler.h"
#include "qvpf/datamgr.h"
#include "qvpf/layouthandler.h"
#include "qvpf/textutil.h"
#include "qvpf/vnf_cache.h"
#include "qvpf/watermark.h"

#include "support/sample_manager.h"

#include "host/registry.h"
#include "host/system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace watermarklist_test {
namespace {

using Names = std::vector<std::u16string>;

/// The sample's data manager, answering chosen settings with chosen texts ("" fails).
class AnsweringDataMgr : public Qvpf::CDataMgr {
 public:
  // Maps a feature name to the option text to report. A feature missing here is answered by the
  // real manager, so a test overrides only what it needs.
  std::map<std::string, std::string> answers;

  // The three outcomes are an unmapped feature passed to the base class, a mapped "" that gives
  // E_FAIL with option left untouched, and any other text returned with S_OK.
  HRESULT GetOptionString(const std::string& feature, std::string& option) override {
    const auto it = answers.find(feature);
    if (it == answers.end()) return CDataMgr::GetOptionString(feature, option);
    if (it->second.empty()) return E_FAIL;
    option = it->second;
    return S_OK;
  }
};

// Wires one data manager to the sample's model, layout and constraint handler, then builds the
// predefined list, the user list and the combined list over it. Tests change the editor through
// m_dm or Set and check the result through Text, Wide, Record or the registry.
class WaterMarkListTest : public pftest::SampleManagerTest {
 protected:
  std::vector<std::u16string> MergedFiles() const override { return {u"tq7140_wmlist.vnfi"}; }

  void SetUp() override {
    pftest::SampleManagerTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // lines below would run on a half-built sample.
    if (HasFatalFailure()) return;
    m_cst.reset(Qvpf::CCstHandler::Create(m_desc.get(), &m_mgr));
    ASSERT_NE(m_cst, nullptr);
    ASSERT_TRUE(m_layout.Init(m_desc.get(), &m_mgr));
    // The manager gets its parts before the two watermark lists are built on its address.
    m_dm.SetDeviceModelMgr(&m_mgr);
    m_dm.SetLayoutHandler(&m_layout);
    m_dm.SetCstHandler(m_cst.get());
    m_dm.SetPrinterHandle(m_printer);
    m_pre = std::make_unique<Qvpf::CWaterMarkPreDef>(&m_dm);
    m_user = std::make_unique<Qvpf::CWaterMarkUserDef>(&m_dm);
    m_list = std::make_unique<Qvpf::CWaterMarkList>(m_pre.get(), m_user.get());
    // The registry key below which user watermarks are stored; StoredEntries counts its subkeys.
    m_store = Qvpf::GetDriverRegKeyPath(m_printer) + u"\\WaterMark";
  }
  // Releases in the reverse order of SetUp: the combined list was built from raw pointers to the
  // other two, and the constraint handler from m_desc and m_mgr, so the base class goes last.
  void TearDown() override {
    m_list.reset();
    m_user.reset();
    m_pre.reset();
    m_cst.reset();
    pftest::SampleManagerTest::TearDown();
  }

  // A failed read becomes "(failed)" and not "", because "" is a valid default here, as for
  // "wmName" and "wmBitmap".
  std::string Text(const char* feature) {
    std::string value;
    return SUCCEEDED(m_dm.GetOptionString(feature, value)) ? value : "(failed)";
  }
  // The same for values that may hold characters beyond ASCII, such as watermark names.
  std::u16string Wide(const char* feature) {
    std::u16string value;
    return SUCCEEDED(m_dm.GetOptionWide(feature, value)) ? value : u"(failed)";
  }
  // Reads the finished record through the model manager, not through the list under test. A failed
  // read is reported but does not stop the test.
  Qvpf::WatermarkRecord Record() {
    Qvpf::WatermarkRecord r;
    EXPECT_TRUE(Qvpf::CWatermarkInfo(&m_mgr).GetWatermark(&r));
    return r;
  }
  // One subkey stands for one stored watermark, so a refused store can be shown to have written
  // nothing.
  size_t StoredEntries() { return host::regSubKeys(HKEY_CURRENT_USER, m_store).size(); }

  std::unique_ptr<Qvpf::ICstHandler> m_cst;
  Qvpf::CLayoutHandler m_layout;
  AnsweringDataMgr m_dm;
  std::unique_ptr<Qvpf::CWaterMarkPreDef> m_pre;
  std::unique_ptr<Qvpf::CWaterMarkUserDef> m_user;
  std::unique_ptr<Qvpf::CWaterMarkList> m_list;
  std::u16string m_store;
};

/// A feature of the editor's template: a value away from its default, and the default.
struct EditFeature {
  const char* feature;
  // Must differ from defaultOption, or the reset test would pass for this feature without any
  // reset.
  const char* changed;
  const char* defaultOption;
};

// The font is missing from the table because it is a binary value; the reset test sets and checks
// it separately.
constexpr EditFeature kEditFeatures[] = {
    {"wmName", "Mine", ""},
    {"wmType", "Bitmap", "Text"},
    {"wmText", "Entwurf", "Sample"},
    {"wmTimeFormat", "Date", "DateAndTime"},
    {"wmBitmap", "C:\\logo.bmp", ""},
    {"wmScale", "150", "100"},
    {"wmColor", "255", "8421504"},
    {"wmAngle", "-10", "45"},
    {"wmDensity", "20", "50"},
    {"wmBorder", "Circle", "Off"},
    {"wmPosition", "Top", "Center"},
    {"wmHorizontal", "12", "0"},
    {"wmVertical", "-7", "0"},
    {"Units", "Millimeter", "Inches"},  // computed: the US user's measure
    {"wmRepeatOnWholePage", "On", "Off"},
    {"wmPreviewInColor", "Off", "On"},
};

TEST_F(WaterMarkListTest, AnEmptyNameResetsEveryFeatureOfTheEditor) {
  for (const EditFeature& f : kEditFeatures) Set(f.feature, f.changed);
  LOGFONTW font{};
  font.lfHeight = 12;
  // 92 is the size of a LOGFONTW: five LONGs (20), eight byte fields (8) and 32 UTF-16 units of
  // face name (64).
  ASSERT_EQ(m_dm.SetBinaryValue("wmLogfont", reinterpret_cast<const BYTE*>(&font), 92), S_OK);
  Set("wmOldName", "Old");
  Set("IsNewWatermark", "True");

  // The empty name stands for a fresh watermark, so the reset counts as success, unlike a name
  // that is not found.
  EXPECT_EQ(m_list->LoadWatermark(&m_dm, u""), S_OK);
  for (const EditFeature& f : kEditFeatures)
    EXPECT_EQ(Text(f.feature), f.defaultOption) << f.feature;
  EXPECT_EQ(Record().logFont.lfHeight, 72);  // the default font
  // Features of no control of the editor stay.
  EXPECT_EQ(Text("wmOldName"), "Old");
  EXPECT_EQ(Text("IsNewWatermark"), "True");
}

TEST_F(WaterMarkListTest, AnUnknownNameFailsWithTheDefaults) {
  Set("wmType", "Bitmap");
  Set("wmAngle", "10");
  // The load fails but still resets the editor, so the angle goes from 10 to 45 and "Nobody" does
  // not end up in "wmName".
  EXPECT_EQ(m_list->LoadWatermark(&m_dm, u"Nobody"), E_FAIL);
  EXPECT_EQ(Text("wmType"), "Text");
  EXPECT_EQ(Text("wmAngle"), "45");
  EXPECT_EQ(Wide("wmName"), u"");
}

TEST_F(WaterMarkListTest, NamesListThePredefinedFirstAndKeepDuplicates) {
  Names names;
  ASSERT_EQ(m_list->GetNames(names), S_OK);
  // Five predefined options give four names, since the second "Confidential" is folded into the
  // first.
  ASSERT_EQ(names.size(), 4u);
  const std::u16string draft = names[0];  // the "*Name:" of the sample's own option
  EXPECT_EQ(names, (Names{draft, u"Confidential", u"Copy", u"Received"}));
  EXPECT_EQ(m_list->GetCount(), 4u);
  EXPECT_EQ(m_list->GetUserLimit(&m_dm), 2u);
  // Capacity is the four predefined names plus the user limit of two.
  EXPECT_EQ(m_list->GetCapacity(&m_dm), 6u);

  // Stored directly in the user list, because the combined list refuses predefined names. This is
  // how "Copy" comes to exist in both lists.
  ASSERT_EQ(m_user->Store(&m_dm, u"Copy"), S_OK);
  ASSERT_EQ(m_list->StoreUserWatermark(&m_dm, u"Mine"), S_OK);
  ASSERT_EQ(m_list->GetNames(names), S_OK);
  EXPECT_EQ(names, (Names{draft, u"Confidential", u"Copy", u"Received", u"Copy", u"Mine"}));
  EXPECT_EQ(m_list->GetCount(), 6u);
  EXPECT_TRUE(m_list->IsPredefinedName(u"Copy"));
  EXPECT_TRUE(m_list->IsUserName(u"Copy"));
  EXPECT_FALSE(m_list->IsKnownName(u"copy"));  // names compare exactly
}

TEST_F(WaterMarkListTest, APredefinedWatermarkLoadsFromItsFirstOption) {
  // Moved off its default so that the 100 expected below proves a reset and not an untouched
  // value.
  Set("wmScale", "150");
  ASSERT_EQ(m_list->LoadWatermark(&m_dm, u"Confidential"), S_OK);
  EXPECT_EQ(Wide("wmName"), u"Confidential");
  const Qvpf::WatermarkRecord r = Record();
  EXPECT_EQ(r.type, 0);
  EXPECT_EQ(std::u16string(r.text), u"CONFIDENTIAL");  // not the later option's text
  EXPECT_EQ(r.color, 255u);
  EXPECT_EQ(r.angle, -30);
  EXPECT_EQ(r.density, 40);
  EXPECT_EQ(r.scale, 100);  // no "*Scale:": the default
  EXPECT_EQ(r.position, 8);
  EXPECT_EQ(r.horizontal, -120);
  EXPECT_EQ(r.vertical, 80);
  EXPECT_EQ(r.border, 2);
  EXPECT_EQ(r.repeatOnWholePage, 1);
  EXPECT_EQ(r.logFont.lfHeight, 48);
  EXPECT_EQ(r.logFont.lfWeight, 700);         // FW_BOLD
  EXPECT_EQ(r.logFont.lfItalic, 1);           // "True"
  EXPECT_EQ(r.logFont.lfCharSet, 0);          // ANSI_CHARSET
  EXPECT_EQ(r.logFont.lfOutPrecision, 7);     // OUT_TT_ONLY_PRECIS
  EXPECT_EQ(r.logFont.lfClipPrecision, 80);   // CLIP_DFA_DISABLE 64 | CLIP_LH_ANGLES 16
  EXPECT_EQ(r.logFont.lfQuality, 4);          // ANTIALIASED_QUALITY
  EXPECT_EQ(r.logFont.lfPitchAndFamily, 34);  // VARIABLE_PITCH 2 | FF_SWISS 32
  EXPECT_EQ(std::u16string(r.logFont.lfFaceName), u"DejaVu Sans");

  // No "*Text:": the default of "wmText"; numbers; "true" and blanks around "|" count nothing.
  ASSERT_EQ(m_list->LoadWatermark(&m_dm, u"Copy"), S_OK);
  const Qvpf::WatermarkRecord copy = Record();
  EXPECT_EQ(std::u16string(copy.text), u"Sample");
  // The load before left -30, so 45 shows that nothing carries over from one predefined watermark
  // to the next.
  EXPECT_EQ(copy.angle, 45);
  EXPECT_EQ(copy.logFont.lfWeight, 550);
  EXPECT_EQ(copy.logFont.lfItalic, 0);
  EXPECT_EQ(copy.logFont.lfCharSet, 77);
  EXPECT_EQ(copy.logFont.lfPitchAndFamily, 0);
  EXPECT_EQ(copy.logFont.lfFaceName[0], u'\0');
}

TEST_F(WaterMarkListTest, APredefinedTimeStampShowsTheClock) {
  // SYSTEMTIME puts the day of the week before the day: 3 is Wednesday and 16 the day of the
  // month, hence "12/16/2026" below.
  host::setClock(SYSTEMTIME{2026, 12, 3, 16, 9, 30, 0, 0});
  ASSERT_EQ(m_list->LoadWatermark(&m_dm, u"Received"), S_OK);
  const Qvpf::WatermarkRecord r = Record();
  EXPECT_EQ(r.type, 2);
  EXPECT_EQ(r.timeFormat, 1);
  EXPECT_EQ(std::u16string(r.text), u"12/16/2026");
  EXPECT_EQ(r.position, 1);
}

TEST_F(WaterMarkListTest, StoringRefusesPredefinedEmptyAndExtraNames) {
  EXPECT_EQ(m_list->StoreUserWatermark(&m_dm, u"Confidential"), E_FAIL);
  EXPECT_EQ(m_list->StoreUserWatermark(&m_dm, u""), E_FAIL);
  EXPECT_EQ(StoredEntries(), 0u);
  Set("wmAngle", "-15");
  ASSERT_EQ(m_dm.SetOptionWide("wmText", u"Entw\u00fcrfe \u4e00"), S_OK);
  // A backslash separates registry keys, so this name must be stored in a form that stays one
  // subkey and reads back unchanged.
  const std::u16string odd = u"Mine\\\u00fc\u4e00";
  ASSERT_EQ(m_list->StoreUserWatermark(&m_dm, odd), S_OK);
  // Accepted although "Confidential" is predefined, because case counts when names are compared.
  ASSERT_EQ(m_list->StoreUserWatermark(&m_dm, u"confidential"), S_OK);
  EXPECT_EQ(m_list->StoreUserWatermark(&m_dm, u"Third"), E_FAIL);  // the limit is 2
  EXPECT_EQ(StoredEntries(), 2u);
  // Overwriting works with the list full, since it adds no entry.
  EXPECT_EQ(m_list->StoreUserWatermark(&m_dm, odd), S_OK);  // an entry that exists

  // Clears the editor first, so the values checked next can only come from the store.
  ASSERT_EQ(m_list->LoadWatermark(&m_dm, u""), S_OK);
  ASSERT_EQ(m_list->LoadWatermark(&m_dm, odd), S_OK);
  EXPECT_EQ(Wide("wmName"), odd);
  EXPECT_EQ(Wide("wmText"), u"Entw\u00fcrfe \u4e00");
  EXPECT_EQ(Text("wmAngle"), "-15");
}

TEST_F(WaterMarkListTest, AUserWatermarkIsComparedUpdatedAndDeleted) {
  Set("wmDensity", "25");
  ASSERT_EQ(m_list->StoreUserWatermark(&m_dm, u"Mine"), S_OK);
  // Storing does not put the name into "wmName"; the editor is tied to "Mine" only once it is
  // loaded. Until then there is nothing to compare with or update.
  EXPECT_FALSE(m_list->IsUserWatermarkModified(&m_dm));  // "wmName" is no user name yet
  EXPECT_EQ(m_list->UpdateUserWatermark(&m_dm, true), E_FAIL);
  ASSERT_EQ(m_list->LoadWatermark(&m_dm, u"Mine"), S_OK);
  EXPECT_FALSE(m_list->IsUserWatermarkModified(&m_dm));

  Set("wmDensity", "75");
  EXPECT_TRUE(m_list->IsUserWatermarkModified(&m_dm));
  // With true the edit is dropped and the stored 25 returns; with false, below, the edited 75 is
  // written to the store.
  ASSERT_EQ(m_list->UpdateUserWatermark(&m_dm, true), S_OK);  // back to the stored one
  EXPECT_EQ(Text("wmDensity"), "25");
  Set("wmDensity", "75");
  ASSERT_EQ(m_list->UpdateUserWatermark(&m_dm, false), S_OK);  // the stored one follows
  EXPECT_FALSE(m_list->IsUserWatermarkModified(&m_dm));

  EXPECT_EQ(m_list->DeleteUserWatermark(&m_dm, u"Copy"), E_FAIL);  // predefined only
  EXPECT_EQ(m_list->DeleteUserWatermark(&m_dm, u""), E_FAIL);
  ASSERT_EQ(m_list->DeleteUserWatermark(&m_dm, u"Mine"), S_OK);
  // Deleting also resets the editor, so the density goes from 75 to the default 50.
  EXPECT_EQ(Text("wmDensity"), "50");  // a fresh watermark
  EXPECT_EQ(m_list->DeleteUserWatermark(&m_dm, u"Mine"), E_FAIL);
  // Deleting all succeeds on an empty store, while deleting one missing name fails.
  EXPECT_EQ(m_list->DeleteAllUserWatermarks(&m_dm), S_OK);  // nothing stored
}

struct PlacementCase {
  // Becomes the suffix of the test's name, so it must be unique and free of blanks and
  // punctuation.
  const char* name;
  const char* pdlKind;
  const char* placement;  ///< "WatermarkOptions" after loading a bitmap watermark
};

class WaterMarkListPlacementTest : public WaterMarkListTest,
                                   public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(WaterMarkListPlacementTest, ABitmapUserWatermarkMovesTransparencyBehindOnPostScript) {
  Set("wmType", "Bitmap");
  ASSERT_EQ(m_dm.SetOptionWide("wmBitmap", u"C:\\logo.bmp"), S_OK);
  ASSERT_EQ(m_list->StoreUserWatermark(&m_dm, u"Logo"), S_OK);
  // Type and placement are set to other values after storing, so "Bitmap" and "Background" below
  // can only be the work of the load.
  Set("wmType", "Text");
  Set("WatermarkOptions", "Transparency");
  Set("PDLKind", GetParam().pdlKind);
  ASSERT_EQ(m_list->LoadWatermark(&m_dm, u"Logo"), S_OK);
  EXPECT_EQ(Text("wmType"), "Bitmap");
  EXPECT_EQ(Text("WatermarkOptions"), GetParam().placement);
}

// Both cases start from "Transparency"; only the PDL kind differs, and only PostScript moves the
// watermark to the background.
constexpr PlacementCase kPlacements[] = {
    {"PostScript", "PS", "Background"},
    {"Pcl", "PCL", "Transparency"},
};
INSTANTIATE_TEST_SUITE_P(Kinds, WaterMarkListPlacementTest, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaterMarkListTest, PreviewSettingsFollowTheJobWhereItCanBeRead) {
  m_dm.answers = {{"PaperSize", "A5"}, {"Orientation", "Landscape"}};
  Set("wmPreviewInColor", "Off");
  Qvpf::SyncWatermarkPreviewSettings(&m_dm);
  EXPECT_EQ(Text("wmPreviewPaperSize"), "A5");
  EXPECT_EQ(Text("wmPreviewOrientation"), "Landscape");
  EXPECT_EQ(Text("wmPreviewInColor"), "On");  // its default

  // The new map replaces the old one. Each setting is copied on its own: the unreadable paper
  // keeps A5 from the first call, while the orientation still moves on to Portrait.
  m_dm.answers = {{"PaperSize", ""}, {"Orientation", "Portrait"}};  // the paper cannot be read
  Qvpf::SyncWatermarkPreviewSettings(&m_dm);
  EXPECT_EQ(Text("wmPreviewPaperSize"), "A5");
  EXPECT_EQ(Text("wmPreviewOrientation"), "Portrait");
}

TEST_F(WaterMarkListTest, TheProcessWideListKeepsTheFirstCallersWatermarks) {
  Qvpf::CWaterMarkList* list = Qvpf::CWaterMarkList::GetInstance(&m_dm);
  ASSERT_NE(list, nullptr);
  // A manager with nothing attached: had the second call rebuilt the list on it, the sample's
  // names could not be read below.
  Qvpf::CDataMgr other;
  EXPECT_EQ(Qvpf::CWaterMarkList::GetInstance(&other), list);
  Names names;
  ASSERT_EQ(list->GetNames(names), S_OK);
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[1], u"Confidential");
}

}  // namespace
}  // namespace watermarklist_test
