// tests/pf/ui/screens/dspbase_test.cpp - the screen base: the message dispatch and the
// hand-off to controls as case tables, the ORed refresh, the hot-key table, tool tips,
// controls refused at Init, the initial focus and the controls made from the layout
#include "qvui/screens/dspbase.h"

#include "screen_bench.h"

#include "qvui/controls/statictext.h"
#include "win/commctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dspbase_test {
namespace {

using namespace Qvpf;

// WM_COMMAND's wParam: the item id and the notification code.
constexpr WPARAM CommandParam(int id, int code) {
  // The id is cut to its low 16 bits before the OR, so a negative id cannot spill into the code's
  // half. For id 1411 (0x583) and CBN_SELCHANGE (1) the result is 0x00010583.
  return static_cast<WPARAM>((static_cast<DWORD>(code) << 16) | static_cast<WORD>(id));
}

constexpr int kDuplexId = 1411;  // CMB_D900_Duplex, its label 1410
constexpr int kFoldId = 1414;    // CMB_D900_FoldPosition

// A screen over the bench's template, shown as a modeless dialog of its own.
class BenchScreen : public CDspBasic {
 public:
  using CDspBasic::CDspBasic;
  // Makes no window; the tests open the screen through Show, which leaves it modeless so that the
  // test body keeps running.
  LONG_PTR Create() override { return 0; }
  bool Show(HMODULE library) {
    // The screen travels as the dialog's init parameter and comes back in WM_INITDIALOG's lParam.
    // It goes in as a BenchScreen pointer and is read back as a CDspBasic pointer, so the two must
    // share one address.
    return CreateDialogParamW(library, MAKEINTRESOURCEW(GetResourceId()), nullptr, &Proc,
                              reinterpret_cast<LPARAM>(this)) != nullptr;
  }
  static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only WM_INITDIALOG carries the screen in lParam. For other messages lParam means something
    // else, so null is passed and the screen has to be found from the window it was bound to.
    auto* screen = message == WM_INITDIALOG ? reinterpret_cast<CDspBasic*>(lParam) : nullptr;
    return RunScreenDialogProc(screen, window, message, wParam, lParam);
  }
};

// Opens one screen over the bench template for each test and leaves it without controls, so a test
// adds just the ones it needs and knows their order.
class DspBaseTest : public pftest::ScreenBenchTest {
 protected:
  void SetUp() override {
    ScreenBenchTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the screen would be built on a half-made bench.
    if (HasFatalFailure()) return;
    m_bench = std::make_unique<BenchScreen>(m_info.get(), &m_sd, kBenchTemplate, true);
    ASSERT_EQ(m_bench->GetResourceId(), kBenchDialog);
    ASSERT_TRUE(m_bench->Show(m_library));
  }
  void TearDown() override {
    // The window goes first, because its destruction still sends messages to the screen. The
    // checks cover a SetUp that stopped early and a test that has already destroyed the window or
    // reset the screen.
    if (m_bench != nullptr && IsWindow(m_bench->GetWindow())) DestroyWindow(m_bench->GetWindow());
    m_bench.reset();
    ScreenBenchTest::TearDown();
  }

  // The screen owns the control from AddControl on, so the returned pointer is borrowed and must
  // not be deleted by the test. Adding also runs Init, which writes an "init" line to the log;
  // tests that read the log clear it afterwards or go through Send.
  pftest::RecordingControl* AddRecording(const std::string& name, const std::string& tag) {
    auto* c =
        new pftest::RecordingControl(m_info.get(), &m_sd, m_bench->GetWindow(), name, tag, &m_log);
    m_bench->AddControl(c);
    return c;
  }
  // What the dialog procedure answers, as the window system gets it.
  INT_PTR Send(UINT message, WPARAM wParam, LPARAM lParam) {
    // Cleared first, so that afterwards the log holds only what this message caused. The procedure
    // is called directly because SendMessage would not hand back its raw return value for most
    // dialog messages.
    m_log.clear();
    return BenchScreen::Proc(m_bench->GetWindow(), message, wParam, lParam);
  }
  HWND Item(int id) { return GetDlgItem(m_bench->GetWindow(), id); }

  std::unique_ptr<BenchScreen> m_bench;
};

TEST_F(DspBaseTest, AttachBindsTheWindowAndMakesTheTip) {
  EXPECT_EQ(CDspBasic::FromWindow(m_bench->GetWindow()), m_bench.get());
  ASSERT_NE(m_bench->GetToolTip().GetWindow(), nullptr);
  // A tip window with a maximum width breaks long texts into lines; with none set this message
  // would answer -1.
  EXPECT_EQ(SendMessageW(m_bench->GetToolTip().GetWindow(), TTM_GETMAXTIPWIDTH, 0, 0), 256);
  // A procedure without a screen answers FALSE.
  EXPECT_EQ(BenchScreen::Proc(m_bench->GetWindow(), WM_INITDIALOG, 0, 0), FALSE);
}

// One message, the operation of the control it must reach ("" none) and the answer.
struct DispatchCase {
  const char* name;
  UINT message;
  UINT notifyCode;  // for WM_NOTIFY
  const char* reaches;
  // Tells whether the control's own answer is passed on or replaced: 7 means passed on, 0 means
  // dropped or that no control was asked.
  INT_PTR answer;  // the control answers 7
};
constexpr UINT kNoCode = 0;
// Command, scroll and context-menu messages reach the control but still answer 0, while colour,
// draw and notification messages return the control's 7. An empty operation also demands that the
// log stays empty.
const DispatchCase kDispatch[] = {
    {"Command", WM_COMMAND, kNoCode, "command", 0},
    {"HScroll", WM_HSCROLL, kNoCode, "hscroll", 0},
    {"CtlColorStatic", WM_CTLCOLORSTATIC, kNoCode, "ctlcolor", 7},
    {"DrawItem", WM_DRAWITEM, kNoCode, "drawitem", 7},
    {"ContextMenu", WM_CONTEXTMENU, kNoCode, "contextmenu", 0},
    {"HelpReachesNoControl", WM_HELP, kNoCode, "", 0},
    {"DateTimeChange", WM_NOTIFY, DTN_DATETIMECHANGE, "datetime", 7},
    {"DeltaPos", WM_NOTIFY, UDN_DELTAPOS, "deltapos", 7},
    {"GetDispInfo", WM_NOTIFY, TTN_GETDISPINFOW, "tooltip", 7},
    {"ListKeyDown", WM_NOTIFY, LVN_KEYDOWN, "listkeydown", 7},
    {"ItemChanged", WM_NOTIFY, LVN_ITEMCHANGED, "itemchanged", 7},
    {"DblClk", WM_NOTIFY, NM_DBLCLK, "dblclk", 7},
    {"Click", WM_NOTIFY, NM_CLICK, "click", 7},
    {"SheetNotifyOnPlainScreen", WM_NOTIFY, PSN_SETACTIVE, "", 0},
    {"Destroy", WM_DESTROY, kNoCode, "", 0},
};

class DispatchTest : public DspBaseTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(DispatchTest, MessageReachesItsControlWithTheTablesAnswer) {
  const DispatchCase& c = GetParam();
  // The fold control is added first on purpose: a dispatch that simply took the first control
  // would log "fold" and fail.
  AddRecording("CMB_D900_FoldPosition", "fold");
  AddRecording("CMB_D900_Duplex", "duplex");
  HWND item = Item(kDuplexId);
  ASSERT_NE(item, nullptr);
  // The tool-tip structure serves for every notification code because it begins with the NMHDR
  // that they have in common.
  NMTTDISPINFOW notify{};
  notify.hdr.hwndFrom = item;
  notify.hdr.idFrom = kDuplexId;
  notify.hdr.code = c.notifyCode;
  // With TTF_IDISHWND set, idFrom holds a window handle instead of an item id, so 1411 is replaced
  // by the handle and the control must be found by its window.
  if (c.notifyCode == TTN_GETDISPINFOW) {  // the tool is the control's window
    notify.hdr.idFrom = reinterpret_cast<UINT_PTR>(item);
    notify.uFlags = TTF_IDISHWND;
  }
  DRAWITEMSTRUCT draw{};
  draw.CtlID = kDuplexId;
  HELPINFO help{};
  help.cbSize = sizeof help;
  help.hItemHandle = item;
  WPARAM wp = 0;
  LPARAM lp = 0;
  // WM_DESTROY has no case and goes out with both parameters zero.
  switch (c.message) {
    case WM_COMMAND:
      wp = CommandParam(kDuplexId, CBN_SELCHANGE);
      lp = reinterpret_cast<LPARAM>(item);
      break;
    case WM_HSCROLL:
    // The control's window is in lParam and wParam stays 0, so no id is there to match.
    case WM_CTLCOLORSTATIC: lp = reinterpret_cast<LPARAM>(item); break;
    case WM_DRAWITEM:
      wp = kDuplexId;
      lp = reinterpret_cast<LPARAM>(&draw);
      break;
    case WM_CONTEXTMENU: wp = reinterpret_cast<WPARAM>(item); break;
    case WM_HELP: lp = reinterpret_cast<LPARAM>(&help); break;
    case WM_NOTIFY:
      wp = kDuplexId;
      lp = reinterpret_cast<LPARAM>(&notify);
      break;
  }
  EXPECT_EQ(Send(c.message, wp, lp), c.answer);
  if (*c.reaches == '\0') {
    // The streamed front() is evaluated only when the expectation fails, that is, when the log has
    // an entry to show.
    EXPECT_TRUE(m_log.empty()) << m_log.front();
  } else {
    // Comparing the whole log also proves that the control was asked once and the fold control not
    // at all.
    EXPECT_EQ(m_log, std::vector<std::string>{std::string(c.reaches) + " duplex"});
  }
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Messages, DispatchTest, ::testing::ValuesIn(kDispatch),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DspBaseTest, FirstControlInCreationOrderGetsTheMessage) {
  AddRecording("CMB_D900_Duplex", "first");
  AddRecording("CMB_D900_Duplex", "second");
  // lParam is 0 here, so the control can only be found by the id in the low word of wParam.
  EXPECT_EQ(Send(WM_COMMAND, CommandParam(kDuplexId, CBN_SELCHANGE), 0), 0);
  EXPECT_EQ(m_log, std::vector<std::string>{"command first"});
  // By window when the id matches nobody.
  EXPECT_EQ(Send(WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(Item(kDuplexId))), 7);
  EXPECT_EQ(m_log, std::vector<std::string>{"ctlcolor first"});
  // No control of that id or window: 0, nobody asked.
  EXPECT_EQ(Send(WM_DRAWITEM, 999, 0), 0);
  EXPECT_TRUE(m_log.empty());
}

TEST_F(DspBaseTest, HelpAndContextMenuFallBackToTheLabel) {
  AddRecording("CMB_D900_Duplex", "duplex");
  HELPINFO help{};
  help.cbSize = sizeof help;
  help.hItemHandle = Item(1410);  // the label
  // OnHelp is called directly because WM_HELP sent through the procedure reaches no control, as
  // the table above shows. The label 1410 has no control of its own, so the 7 can only come from
  // the combo box's control.
  CMsgInfo message(WM_HELP, 0, reinterpret_cast<LPARAM>(&help), m_bench->GetWindow());
  EXPECT_EQ(m_bench->OnHelp(message), 7);
  EXPECT_EQ(Send(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Item(1410)), 0), 0);
  // Send cleared the help entry, so only the context menu remains.
  EXPECT_EQ(m_log, std::vector<std::string>{"contextmenu duplex"});
}

TEST_F(DspBaseTest, UpdateRequestOrsTheControlsAnswers) {
  // Counted from here, so refreshes made while the screen was opening do not matter.
  const int before = m_sd.constraintRefreshes;
  EXPECT_EQ(Send(kSettingsChangedMessage, 0, 0), 0) << "no controls";
  EXPECT_EQ(m_sd.constraintRefreshes, before + 1) << "refreshed even without controls";
  auto* fold = AddRecording("CMB_D900_FoldPosition", "fold");
  AddRecording("CMB_D900_Duplex", "duplex");
  EXPECT_EQ(Send(kSettingsChangedMessage, 0, 0), 0);
  EXPECT_EQ(m_log, (std::vector<std::string>{"update fold", "update duplex"}));
  // Only the first control reports a change. The answer must still be 1 after the second one says
  // no, and the second must still be asked, so the loop may neither keep just the last answer nor
  // stop early.
  fold->changes = true;
  for (UINT message : {kSettingsChangedMessage, WM_QUERYNEWPALETTE, WM_PALETTECHANGED}) {
    EXPECT_EQ(Send(message, 0, 0), 1) << message;
    EXPECT_EQ(m_log.size(), 2u) << "every control, also after one changed";
  }
}

TEST_F(DspBaseTest, HotKeyTableJoinsTheEntriesInOrder) {
  // The stale value makes the later check meaningful: an empty setting then proves that the
  // rebuild wrote it, not that nobody ever set it.
  ASSERT_EQ(m_sd.SetOptionString("HotKeyTable", "stale"), S_OK);
  EXPECT_EQ(Send(kRebuildHotKeysMessage, 0, 0), 0);
  EXPECT_EQ(Setting("HotKeyTable"), "") << "no controls: empty";
  AddRecording("CMB_D900_FoldPosition", "fold")->hotKey = "ab";
  AddRecording("CMB_D900_Duplex", "duplex");
  // The second control keeps its hot key unset and adds nothing, so "ab", nothing and "l" join to
  // "abl" without a separator.
  AddRecording("CMB_D900_Duplex", "third")->hotKey = "l";
  CMsgInfo message(kRebuildHotKeysMessage, 0, 0, m_bench->GetWindow());
  EXPECT_EQ(m_bench->RebuildHotKeyTable(message), 1);
  EXPECT_EQ(Setting("HotKeyTable"), "abl");
}

TEST_F(DspBaseTest, OnlyOffDisablesToolTips) {
  struct Case {
    const char* value;  // "" : the read fails
    bool enabled;
  };
  // The comparison is exact: "off" in lower case leaves tips on, and so does a setting that cannot
  // be read.
  for (const Case& c : {Case{"On", true}, Case{"Off", false}, Case{"off", true}, Case{"", true}}) {
    m_sd.answers["pfsst_UseToolTip"] = c.value;
    EXPECT_EQ(m_bench->IsToolTipEnabled(), c.enabled) << '"' << c.value << '"';
  }
}

TEST_F(DspBaseTest, ControlRefusingInitIsDeletedAtOnce) {
  // Built by hand, since initOk must be set before AddControl runs Init; AddRecording would be too
  // late.
  auto* refused = new pftest::RecordingControl(m_info.get(), &m_sd, m_bench->GetWindow(),
                                               "CMB_D900_Duplex", "refused", &m_log);
  refused->initOk = false;
  // The control is deleted inside this call, so the pointer must not be used afterwards.
  m_bench->AddControl(refused);
  auto* quiet = new pftest::RecordingControl(m_info.get(), &m_sd, m_bench->GetWindow(),
                                             "CMB_D900_FoldPosition", "quiet", &m_log);
  quiet->wantsTips = false;
  m_bench->AddControl(quiet);
  auto* tipped = AddRecording("CMB_D900_Duplex", "tipped");
  // The order matters: the refused control is gone before the next one is initialised, and it is
  // absent from the control list below.
  EXPECT_EQ(m_log, (std::vector<std::string>{"init refused", "delete refused", "init quiet",
                                             "init tipped"}));
  EXPECT_EQ(quiet->tipGiven, nullptr);
  EXPECT_EQ(tipped->tipGiven, &m_bench->GetToolTip());
  EXPECT_EQ(m_bench->GetControls(), (std::list<CCtrlBase*>{quiet, tipped}));
}

TEST_F(DspBaseTest, ValidateStopsAtTheFirstInvalidControlAndCommitRunsAll) {
  CMsgInfo message(WM_NULL, 0, 0, m_bench->GetWindow());
  EXPECT_TRUE(m_bench->Validate(message)) << "no controls";
  AddRecording("CMB_D900_FoldPosition", "fold")->valid = false;
  AddRecording("CMB_D900_Duplex", "duplex");
  m_log.clear();
  // The fold control is invalid, so the duplex control is not asked at all.
  EXPECT_FALSE(m_bench->Validate(message));
  EXPECT_EQ(m_log, std::vector<std::string>{"valid fold"});
  m_log.clear();
  // Committing does not look at validity: it runs the invalid fold control too, so a caller has to
  // validate first.
  EXPECT_TRUE(m_bench->CommitControls(message));
  EXPECT_EQ(m_log, (std::vector<std::string>{"commit fold", "commit duplex"}));
}

TEST_F(DspBaseTest, InitialFocusGoesToTheNamedControl) {
  AddRecording("CMB_D900_Duplex", "duplex");
  CMsgInfo message(WM_NULL, 0, 0, m_bench->GetWindow());
  m_log.clear();
  // The answers follow the WM_INITDIALOG convention: 1 lets the system choose the focus, 0 says
  // that it has been set. The controls hear "initdone" even when no name was given.
  EXPECT_EQ(m_bench->SetInitialFocus(message), 1) << "no name";
  EXPECT_EQ(m_log, std::vector<std::string>{"initdone duplex"});
  m_bench->SetInitialFocusControl("CMB_D900_FoldPosition");
  EXPECT_EQ(m_bench->SetInitialFocus(message), 0);
  EXPECT_EQ(GetFocus(), Item(kFoldId));
  m_bench->SetInitialFocusControl("DLG_D903_NoResource");  // a name without "Resource"
  EXPECT_EQ(m_bench->SetInitialFocus(message), 1);
}

TEST_F(DspBaseTest, ControlsComeFromTheTemplatesChildren) {
  m_bench->CreateControls();
  std::vector<std::string> names;
  for (CCtrlBase* c : m_bench->GetControls()) names.push_back(c->GetControlName());
  // The children in the data manager's order; the feature the model lacks is refused at
  // Init and the kinds the factory cannot make yet are skipped.
  std::list<std::string> children;
  // The expectation is built from the layout itself, so names and order follow the template rather
  // than a second list kept here.
  ASSERT_TRUE(m_sd.EnumLayout(kBenchTemplate, children, false));
  std::vector<std::string> expected;
  for (const std::string& child : children)
    if ((child.rfind("TXT_", 0) == 0 || child.rfind("CMB_", 0) == 0 ||
         child.rfind("BTN_", 0) == 0) &&
        child != "TXT_D900_Missing")
      expected.push_back(child);
  // The fixed count guards against both lists being empty or shrinking together.
  EXPECT_EQ(names.size(), 12u);
  EXPECT_EQ(names, expected);
}

TEST_F(DspBaseTest, TemplateAttributesAreRead) {
  // Never shown, so the attributes must already be read by the constructor. It is deleted through
  // the base pointer, which needs a virtual destructor.
  CDspBasic* dialog = new BenchScreen(m_info.get(), &m_sd, "DLG_D901_Screen", false);
  EXPECT_EQ(dialog->GetResourceId(), 1420);
  EXPECT_EQ(dialog->GetHelpTopic(), "screen.htm");
  EXPECT_EQ(dialog->GetTitle(), u"Screen Settings");
  EXPECT_FALSE(dialog->MayChangeSettings());
  delete dialog;
  BenchScreen bare(m_info.get(), &m_sd, "DLG_D903_NoResource", true);
  EXPECT_EQ(bare.GetResourceId(), 0) << "without \"Resource\"";
  EXPECT_EQ(bare.GetHelpTopic(), "");
}

// A deferred object that counts its runs and its deletion.
struct Deferred : IDspOwnedObject {
  std::vector<std::string>* log;
  std::string tag;
  Deferred(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
  // Logs the deletion so that the order in which the screen frees its objects can be compared.
  ~Deferred() override { log->push_back("delete " + tag); }
  void Run(HWND) override { log->push_back("run " + tag); }
};

TEST_F(DspBaseTest, OwnedObjectsAreDeletedInOrder) {
  m_bench->AddOwnedObject(new Deferred(&m_log, "a"));
  m_bench->AddOwnedObject(new Deferred(&m_log, "b"));
  // The screen took ownership in AddOwnedObject; this call deletes in the order added and leaves
  // the list empty, so nothing is deleted twice later.
  m_bench->DeleteOwnedObjects();
  EXPECT_EQ(m_log, (std::vector<std::string>{"delete a", "delete b"}));
  EXPECT_TRUE(m_bench->GetOwnedObjects().empty());
  m_log.clear();
  m_bench->AddOwnedObject(new Deferred(&m_log, "c"));
  AddRecording("CMB_D900_Duplex", "duplex");
  m_log.clear();
  // Window first, then the screen, as in TearDown, which then finds a null pointer and skips both
  // steps. The log has no "run c": the object is deleted without being run.
  DestroyWindow(m_bench->GetWindow());
  m_bench.reset();
  EXPECT_EQ(m_log, (std::vector<std::string>{"delete duplex", "delete c"}))
      << "controls first, then the owned objects";
}

TEST_F(DspBaseTest, PrepareSettingsRecordsTheFirstWindowAndClassifies) {
  ASSERT_EQ(m_info->GetSheetWindow(), nullptr);
  m_bench->PrepareSettings(true, m_bench->GetWindow());
  EXPECT_EQ(m_info->GetSheetWindow(), m_bench->GetWindow());
  // A hidden popup of a system class, enough to give a second valid handle without registering a
  // class. The test owns it and destroys it at the end.
  HWND other = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
  m_bench->PrepareSettings(true, other);
  EXPECT_EQ(m_info->GetSheetWindow(), m_bench->GetWindow()) << "the first one stays";
  DestroyWindow(other);
}

}  // namespace
}  // namespace dspbase_test
