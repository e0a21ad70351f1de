// tests/pf/ui/featurecontrols/about_controls_test.cpp - the About dialog and its controls
// The four texts by "pfsst_OEM", "PDLKind" and the customisation keywords, the version
// resources read, the web site opened only for a web address, the dialog fitted to its
// logo with and without the new corporate identity, and its reviewed pictures.
#include "qvui/featurecontrols/about_controls.h"

#include "screen_bench.h"

#include "golden_picture.h"

#include "qvui/featurecontrols/dlgabout.h"
#include "qvui/screens/dspcreator.h"
#include "win/file.h"
#include "win/gdi.h"
#include "win/shell.h"

#include "host/picture.h"
#include "host/sample_device.h"
#include "host/shell.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace about_controls_test {
namespace {

using namespace Qvpf;

// The sample with chosen description keywords and UI strings.
class AboutDataMgr : public pftest::ScreenDataMgr {
 public:
  // Keyed with the leading star and the trailing colon. A keyword that is absent here is answered
  // by the sample's description, so a test sets only what it changes.
  std::map<std::string, std::string> keywords;  ///< "" fails
  std::map<UINT, std::u16string> strings;
  using ScreenDataMgr::LoadString;
  // Three outcomes: no entry asks the base class, an empty entry fails and leaves value as it was,
  // and any other entry is returned with S_OK.
  HRESULT GetKeywordString(const std::string& keyword, std::string& value) override {
    auto it = keywords.find(keyword);
    if (it == keywords.end()) return ScreenDataMgr::GetKeywordString(keyword, value);
    if (it->second.empty()) return E_FAIL;
    value = it->second;
    return S_OK;
  }
  // An entry replaces the string resource of that id, even with an empty text; other ids are
  // loaded by the base class.
  bool LoadString(UINT id, std::u16string& text) override {
    auto it = strings.find(id);
    if (it == strings.end()) return ScreenDataMgr::LoadString(id, text);
    text = it->second;
    return true;
  }
};

// Runs the About controls against m_ab instead of the bench's own data manager, so that each test
// can change answers, keywords and strings before it builds a text, a control or the dialog.
class AboutTest : public pftest::ScreenBenchTest {
 protected:
  // The base class must run first, since it makes the handlers and the description that m_ab is
  // wired to. After a fatal failure there they may be null, hence the early return.
  void SetUp() override {
    ScreenBenchTest::SetUp();
    if (HasFatalFailure()) return;
    m_ab.SetDeviceModelMgr(&m_mgr);
    m_ab.SetLayoutHandler(&m_layout);
    m_ab.SetCstHandler(m_cst.get());
    m_ab.SetResourceHandler(m_resources.get());
    m_ab.description = m_desc.get();
  }

  /// Opens the About dialog; \p script runs in it.
  void OpenAbout(const std::function<void(HWND dialog)>& script) {
    // The dialog gets m_ab, so whatever a test sets there before calling OpenAbout decides what is
    // shown.
    std::unique_ptr<CDspDlg> dialog(
        CDspCreator().CreateDialog(m_info.get(), &m_ab, true, "DLG_D029_About"));
    ASSERT_NE(dynamic_cast<CDlgAbout*>(dialog.get()), nullptr);
    // The script is registered before Open, because Open returns only when the dialog has closed.
    // Pending messages are handled first so that the script sees a finished dialog, and the click
    // on OK afterwards ends it, which is why a script must not close the dialog itself.
    host::scriptDialog([&](HWND d) {
      host::pump();
      script(d);
      host::click(GetDlgItem(d, IDOK));
    });
    EXPECT_EQ(dialog->Open(), IDOK);
  }

  AboutDataMgr m_ab;
};

// --- The texts -------------------------------------------------------------------------------

TEST_F(AboutTest, ModelNameIsCutBeforeTheDescriptionLanguage) {
  struct Case {
    const char* model;
    const char* pdl;
    const char16_t* shown;
  };
  // The cut is made before a blank followed by the language's name, and only for the current
  // PDLKind. "PCL 6" therefore stays under PS, and HBPL cuts nothing from a PCL name.
  const Case cases[] = {
      {"Ravelline TQ7140 PCL 6", "PCL", u"Ravelline TQ7140"},
      {"Ravelline TQ7140 PS", "PS", u"Ravelline TQ7140"},
      {"Ravelline TQ7140 PCL 6", "PS", u"Ravelline TQ7140 PCL 6"},
      {"Ravelline TQ7140 PCL6", "HBPL", u"Ravelline TQ7140 PCL6"},
      {"R\xC3\xA9mi TQ PS2 PS", "PS", u"R\u00e9mi TQ"},  // the first " PS", from UTF-8
      {"", "PCL", u""},                                  // unreadable
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    m_ab.keywords["*ModelName:"] = c.model;
    m_ab.answers["PDLKind"] = c.pdl;
    // The old content shows that the text is replaced even when the keyword can't be read.
    std::u16string text = u"stale";
    BuildModelNameText(&m_ab, text);
    EXPECT_EQ(text, c.shown);
  }
}

TEST_F(AboutTest, VersionAndCommentFollowTheCustomisationId) {
  // The test program has no version resource of its own: the numbers are 0.
  m_ab.keywords["*PDCTID:"] = "";
  // The customisation id was just made unreadable, which stands for a driver that nobody has
  // customised.
  std::u16string version, comment = u"stale";
  BuildVersionText(&m_ab, m_info.get(), version);
  BuildCommentText(&m_ab, comment);
  EXPECT_EQ(version,
            u"Ravelline TQ7140 Printer Driver\n"
            u"Version 0.0.0.0 (1033/0) PCL 6 and PostScript 3");
  EXPECT_EQ(comment, u"") << "no customisation, no comment";

  m_ab.keywords["*PDCTID:"] = "QV-ADMIN-0001";
  m_ab.keywords["*AdditionalVersionComment:"] = "A&B \xE2\x80\x93 site";
  BuildVersionText(&m_ab, m_info.get(), version);
  BuildCommentText(&m_ab, comment);
  // 13 is the length of " [customised]" with its leading blank, so this compares the very end of
  // the text.
  EXPECT_EQ(version.substr(version.size() - 13), u" [customised]");
  // A static text takes a single & as the mark of an access key, so it has to be doubled to be
  // seen. The three bytes E2 80 93 are one UTF-8 character, U+2013.
  EXPECT_EQ(comment, u"Customisation: A&&B \u2013 site") << "the & shown as it stands";

  // A format that asks for more than it is given, or for other types, keeps its marks.
  m_ab.strings[kAboutVersionFormatId] = u"%s %n %u.%u.%u.%u.%u";
  // The first four %u take the version's zeros; %s, %n and the fifth %u stay in the text as typed.
  BuildVersionText(&m_ab, m_info.get(), version);
  EXPECT_NE(version.find(u"%s %n 0.0.0.0.%u"), std::u16string::npos);
}

TEST_F(AboutTest, LegalNoticesByVariantAndDescriptionLanguage) {
  struct Case {
    const char* oem;
    const char* pdl;
    const char16_t* text;
  };
  // Without its own version resource the plug-in's notice is empty; the core driver's
  // UI module of the sample has none either.
  const Case cases[] = {
      {"Ravelline", "PCL", u"\n\n"},
      {"Selvo", "PCL", u"\n\n"},
      {"Ravelline", "PS", u"\n"},
  };
  // Only the line breaks between the parts are left when the parts are empty: two under PCL, one
  // under PS. The maker's name makes no difference here.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.oem) + " " + c.pdl);
    m_ab.answers["pfsst_OEM"] = c.oem;
    m_ab.answers["PDLKind"] = c.pdl;
    std::u16string text = u"stale";
    BuildLegalNoticeText(&m_ab, text);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(AboutTest, VersionResourcesOfAModuleAndOfTheCoreDriver) {
  DWORD high = 1, low = 1;
  std::u16string legal = u"stale";
  // Loaded as a data file, the module runs no code; its resources are all that is needed.
  HMODULE library =
      LoadLibraryExW((std::u16string(host::kDriverFolder) + u"\\tq7140res.dll").c_str(), nullptr,
                     LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(library, nullptr);
  EXPECT_TRUE(ReadModuleVersionResource(library, high, low, legal));
  // Each half holds two 16-bit numbers, the first in the upper word: 0x00060007 is 6.7 and
  // 0x00050001 is 5.1, together 6.7.5.1.
  EXPECT_EQ(high, 0x00060007u);
  EXPECT_EQ(low, 0x00050001u);
  EXPECT_EQ(legal, u"Copyright (C) 2026 Ravelline Office Systems");
  FreeLibrary(library);
  // The outputs still hold the values of the module read before, so the checks below show that a
  // failed read clears them.
  EXPECT_FALSE(ReadOwnVersionResource(high, low, legal)) << "the test program has none";
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(legal, u"");

  // The core driver's UI module, given a version block, adds its version and notice.
  std::u16string core;
  // Must come before the file is rewritten: as the sample has it, the module yields no version
  // text.
  EXPECT_FALSE(ReadCoreDriverVersionText(&m_ab, core));
  const char kCore[] =
      "QVRES 1\nVERSIONINFO\n{\n  FILEVERSION 10,0,1,0\n  PRODUCTVERSION 10,0,1,0\n"
      "  FILETYPE 2\n  BLOCK \"040904B0\"\n  {\n    VALUE \"ProductVersion\" \"10.0.1\"\n"
      "    VALUE \"LegalCopyRight\" \"(C) Core Makers\"\n  }\n  TRANSLATION 0x0409 1200\n}\n";
  const std::u16string path = std::u16string(host::kDriverFolder) + u"\\unidrvui.dll";
  // CREATE_ALWAYS replaces the sample's module by the text above, which has a version block and
  // nothing else.
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(f, kCore, static_cast<DWORD>(std::strlen(kCore)), &written, nullptr);
  // The file was opened with share mode 0, so it has to be closed before the version can be read
  // from it.
  CloseHandle(f);
  ASSERT_TRUE(ReadCoreDriverVersionText(&m_ab, core));
  // The version shown is the string "10.0.1" from the block, not the four numbers 10,0,1,0 of the
  // fixed part.
  EXPECT_EQ(core, u"Core driver version 10.0.1\n(C) Core Makers");
  m_ab.answers["PDLKind"] = "PS";
  std::u16string notice;
  BuildLegalNoticeText(&m_ab, notice);
  // The plug-in's own notice is still empty, so the text starts with the line break that follows
  // it, and the core driver's two lines come after.
  EXPECT_EQ(notice, u"\nCore driver version 10.0.1\n(C) Core Makers");
}

TEST_F(AboutTest, TextsAndFontsOfTheFourStaticTexts) {
  struct Case {
    const char* oem;
    const char* name;
    LONG points;
    LONG weight;
  };
  // The font depends on both the maker and the control's name: the version text is 10 points and
  // regular for Selvo, 14 for Own, and 10 but bold (700) for Ravelline.
  const Case cases[] = {
      {"Selvo", "TXT_D029_AboutModelName", 18, 700},
      {"Selvo", "TXT_D029_VersionInfo", 10, 400},
      {"Selvo", "TXT_D029_CopyRightInfo", 10, 400},
      {"Own", "TXT_D029_AboutModelName", 18, 700},
      {"Own", "TXT_D029_VersionInfo", 14, 400},
      {"Own", "TXT_D029_CommentInfo", 14, 400},
      {"Own", "TXT_D029_CopyRightInfo", 9, 400},
      {"Ravelline", "TXT_D029_VersionInfo", 10, 700},
      {"Ravelline", "TXT_D029_CommentInfo", 10, 700},
      {"Ravelline", "TXT_D029_CopyRightInfo", 10, 400},
      {"Ravelline", "BTN_D029_ExecuteWebSite", 10, 400},  // another name keeps the template
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.oem) + " " + c.name);
    m_ab.answers["pfsst_OEM"] = c.oem;
    CStaticText_VersionInfo text(m_info.get(), &m_ab, nullptr, c.name, "DLG_D029_About");
    // lfHeight holds plain points at this stage; it becomes a pixel height only for the window's
    // font.
    EXPECT_EQ(text.GetFontDescription().lfHeight, c.points);
    EXPECT_EQ(text.GetFontDescription().lfWeight, c.weight);
    EXPECT_EQ(std::u16string(text.GetFontDescription().lfFaceName), u"Arial");
  }
  m_ab.answers["pfsst_OEM"] = "Ravelline";
  CStaticText_VersionInfo model(m_info.get(), &m_ab, nullptr, "TXT_D029_AboutModelName",
                                "DLG_D029_About");
  // The constructor has already filled in the text by the control's name, with no window made; a
  // name outside the set gives an empty one.
  EXPECT_EQ(model.GetText(), u"Ravelline TQ7140");
  CStaticText_VersionInfo other(m_info.get(), &m_ab, nullptr, "BTN_D029_ExecuteWebSite",
                                "DLG_D029_About");
  EXPECT_EQ(other.GetText(), u"");
}

// --- The web site ----------------------------------------------------------------------------

TEST_F(AboutTest, OnlyAWebAddressIsOpened) {
  struct Case {
    const char16_t* text;
    bool opens;
  };
  // The scheme is accepted in any case, but it must be http or https and be followed by a host.
  // Blanks and line breaks are refused wherever they stand.
  const Case cases[] = {
      {u"https://www.ravelline.example/support", true},
      {u"http://ravelline.example", true},
      {u"HTTPS://RAVELLINE.EXAMPLE/", true},
      {u"https://", false},
      {u"https:///etc/passwd", false},
      {u"www.ravelline.example", false},
      {u"file:///C:/Windows/system32/calc.exe", false},
      {u"C:\\Windows\\system32\\cmd.exe", false},
      {u"javascript:alert(1)", false},
      {u"https://ravelline.example/a b", false},
      {u"https://ravelline.example/\nx", false},
      {u"", false},
  };
  for (const Case& c : cases) {
    // Narrowing each character is fine here, as the texts are plain ASCII.
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    EXPECT_EQ(IsWebAddress(c.text), c.opens);
  }
}

TEST_F(AboutTest, WebSiteButtonAndLogoOpenTheMakersSite) {
  OpenAbout([&](HWND d) {
    ASSERT_TRUE(host::click(GetDlgItem(d, 3803)));
    // The list keeps growing over the test, so the later counts include this first call.
    auto calls = host::shellExecutions();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].owner, nullptr);
    EXPECT_EQ(calls[0].verb, u"open");
    EXPECT_EQ(calls[0].file, u"https://www.ravelline.example/support");
    EXPECT_EQ(calls[0].parameters, u"");
    EXPECT_EQ(calls[0].directory, u"");
    EXPECT_EQ(calls[0].show, SW_SHOW);
    EXPECT_TRUE(host::click(GetDlgItem(d, 3804)));
    EXPECT_EQ(host::shellExecutions().size(), 2u) << "the small logo too";
  });
  // A text that is no address opens nothing, and a failing shell is ignored.
  m_ab.strings[kAboutWebSiteId] = u"cmd.exe /c format c:";
  // Built after the string was changed and without a window, so the click is handed straight to
  // OnCommand.
  CButton_ExecuteWebSite button(m_info.get(), &m_ab, nullptr, "BTN_D029_ExecuteWebSite",
                                "DLG_D029_About");
  CMsgInfo click(WM_COMMAND, 0, 0, nullptr);
  // The command counts as handled, with 1 returned, although nothing is opened; the count below
  // stays at 2.
  EXPECT_EQ(button.OnCommand(click), 1);
  EXPECT_EQ(host::shellExecutions().size(), 2u);
  EXPECT_EQ(button.LimitStateWhenReadOnly(9), 9) << "usable on a read-only sheet";
}

// --- The dialog ------------------------------------------------------------------------------

TEST_F(AboutTest, DialogShowsItsTextsAndIsFittedToTheLogo) {
  for (bool newIdentity : {false, true}) {
    SCOPED_TRACE(newIdentity ? "new corporate identity" : "classic");
    m_ab.answers["pfsst_NewCI"] = newIdentity ? "On" : "Off";
    m_ab.keywords["*PDCTID:"] = "QV-ADMIN-0001";
    m_ab.keywords["*AdditionalVersionComment:"] = "A&B";
    OpenAbout([&](HWND d) {
      EXPECT_EQ(host::windowText(GetDlgItem(d, 3801)), u"Ravelline TQ7140");
      EXPECT_EQ(host::windowText(GetDlgItem(d, 3807)), u"Customisation: A&&B");
      EXPECT_NE(host::windowText(GetDlgItem(d, 3802)).find(u"[customised]"), std::u16string::npos);
      // The white band belongs to the classic look only, yet its rectangle can still be read when
      // it is hidden, and the fitting is measured against it in both rounds.
      EXPECT_EQ(IsWindowVisible(GetDlgItem(d, 30081)) != FALSE, !newIdentity);
      // The logo is taller than the white band under it: the dialog grows by the
      // difference and OK moves down by it.
      RECT logo{}, band{}, ok{};
      GetWindowRect(GetDlgItem(d, 3806), &logo);
      GetWindowRect(GetDlgItem(d, 30081), &band);
      GetWindowRect(GetDlgItem(d, IDOK), &ok);
      // The template's size in dialog units, turned into pixels with the dialog's own font, gives
      // the height before the fitting.
      RECT unit{0, 0, 240, 160};
      MapDialogRect(d, &unit);
      RECT client{};
      GetClientRect(d, &client);
      // Both rectangles are in screen coordinates, so their difference needs no conversion.
      const int dy = logo.bottom - band.bottom;
      EXPECT_GT(dy, 0);
      EXPECT_EQ(client.bottom, unit.bottom + dy);
      RECT okUnits{183, 140, 233, 154};
      MapDialogRect(d, &okUnits);
      POINT okTop{ok.left, ok.top};
      // GetWindowRect gives screen coordinates, while the template position of OK counts from the
      // client area.
      ScreenToClient(d, &okTop);
      EXPECT_EQ(okTop.y, okUnits.top + dy);
      // The texts' fonts: 18 points at 96 dots per inch with the new identity.
      auto font = reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(d, 3801), WM_GETFONT, 0, 0));
      LOGFONTW lf{};
      ASSERT_NE(font, nullptr);
      GetObjectW(font, sizeof lf, &lf);
      if (newIdentity) {
        // 18 * 96 / 72 = 24; the minus sign asks for the height of the characters rather than that
        // of the line.
        EXPECT_EQ(lf.lfHeight, -24);
      }
      EXPECT_EQ(lf.lfWeight, 700);
    });
  }
}

TEST_F(AboutTest, NewIdentityTextsAreBlackOnTheNullBrush) {
  HWND owner = host::makeForeignWindow(u"Owner", u"Owner", WS_OVERLAPPED);
  HDC dc = GetDC(owner);
  for (bool newIdentity : {false, true}) {
    m_ab.answers["pfsst_NewCI"] = newIdentity ? "On" : "Off";
    CStaticText_VersionInfo text(m_info.get(), &m_ab, nullptr, "TXT_D029_VersionInfo",
                                 "DLG_D029_About");
    CMsgInfo color(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), 0, owner);
    // A colour other than black is set first, so that black afterwards can only come from the
    // handler.
    SetTextColor(dc, RGB(10, 20, 30));
    const LRESULT brush = text.OnCtlColorStatic(color);
    if (newIdentity) {
      EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
      EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
      EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    } else {
      // Returning 0 leaves the choice of brush to the dialog.
      EXPECT_EQ(brush, 0) << "the dialog's colours";
    }
  }
  ReleaseDC(owner, dc);
  DestroyWindow(owner);
}

// The reviewed pictures of the About dialog, classic and with the new corporate identity.
// After a change of the looks the goldens are written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures/pdui build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*Golden*'
TEST_F(AboutTest, GoldenPicturesOfTheDialog) {
  m_ab.keywords["*PDCTID:"] = "QV-ADMIN-0001";
  m_ab.keywords["*AdditionalVersionComment:"] = "Fleet A&B";
  for (bool newIdentity : {false, true}) {
    m_ab.answers["pfsst_NewCI"] = newIdentity ? "On" : "Off";
    // Filled while the dialog is open, since there is no window to draw once OpenAbout returns. It
    // stays empty if the script did not run, which the check below catches.
    std::optional<host::Picture> shot;
    OpenAbout([&](HWND d) { shot = host::renderWindow(d); });
    ASSERT_TRUE(shot);
    // An empty result means the picture matches; otherwise it holds the reason.
    const std::string why = qvtest::matchReviewedPicture(
        *shot, newIdentity ? "about_dialog_new_identity" : "about_dialog",
        host::fixturesDir() / "pictures" / "pdui", QV_PICTURE_OUTPUT_DIR);
    EXPECT_TRUE(why.empty()) << why;
  }
}

}  // namespace
}  // namespace about_controls_test
