// tests/pf/support/edit_bench.h - the edit-box bench: dialog 1530 and its items
// The control bench over the edit-box bench's dialog, with the items of its boxes, a
// summary box that shows the fold position and opens its menu, and a control that holds
// the mnemonics a hot-key test needs (the screen joins them into "HotKeyTable").
#pragma once

#include "control_bench.h"

#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "qvui/controls/editbox.h"

#include "host/messagebox.h"
#include "host/window.h"

#include <string>

namespace pftest {

inline constexpr int kEditBench = 1530;
inline constexpr int kEditNote = 1532, kEditSingle = 1534, kEditComment = 1536, kEditRemark = 1538,
                     kEditUser = 1540, kEditSerial = 1542, kEditSummary = 1544,
                     kEditFavoriteName = 1546, kEditBrowse = 1547, kEditKeys = 1548,
                     kEditRestore = 3110, kEditClear = 3033;

/// A summary box of the bench: "<fold position label>: <its option>", menu "MN_D907_Summary".
class BenchSummaryBox : public Qvpf::CEditBox_Summary {
 public:
  using CEditBox_Summary::CEditBox_Summary;
  bool Update() override {
    const bool result = CEditBox::Update();
    std::string option;
    std::u16string shown;
    if (SUCCEEDED(GetDataMgr()->GetOptionString("FoldPosition", option)) &&
        GetDataMgr()->GetOptionDisplayName("FoldPosition", option, shown))
      SetWindowTextW(GetControlWindow(), (u"Fold: " + Qvpf::RemoveAcceleratorMarks(shown)).c_str());
    return result;
  }
  std::string GetMenuName() override { return menu; }
  std::string menu = "MN_D907_Summary";
};

/// A control on the bench's key holder whose hot-key entry is what a test sets.
class MnemonicHolder : public Qvpf::CCtrlBase {
 public:
  MnemonicHolder(Qvpf::CSystemUIInfo* owner, Qvpf::IDataMgr* data, HWND dialog,
                 const std::string& name)
      : CCtrlBase(owner, data, dialog, name, 0) {}
  std::string& GetHotKeyEntry(std::string& out) override {
    out = keys;
    return out;
  }
  std::string keys;
};

class EditBenchTest : public ControlBenchTest {
 protected:
  void SetUp() override {
    ControlBenchTest::SetUp();
    if (HasFatalFailure()) return;
    MakeSheet(Qvpf::kSheetKindDocument, true, kEditBench);
  }
  void TearDown() override {
    ControlBenchTest::TearDown();
    host::setScreenDpi(96);
  }
  HWND Item(int id) { return m_screen->Item(id); }
  std::u16string Text(int id) { return m_screen->ItemText(id); }
};

}  // namespace pftest
