// tests/pf/support/wm_editor.h - the watermark editor over the sample, as a user opens it
// The sample with the fuller predefined list merged on top (tq7140_wmlist.vnfi: two user
// watermarks fit), the user store of the sample printer, and the editor
// "DLG_D026_EditWatermark" (dialog 1900) run modally with a script. The editor and its
// Defaults button work on the bench's own watermark list, so that no test sees another
// test's process-wide list.
#pragma once

#include "screen_bench.h"

#include "qvpf/watermark.h"
#include "qvui/controls/ctrcreator.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_rowclasses.h"
#include "qvui/watermark/watermarklist.h"
#include "qvui/watermark/wmscreens.h"

#include "host/gdi.h"
#include "host/window.h"

#include <functional>
#include <list>
#include <memory>
#include <string>

namespace pftest {

inline constexpr char kWmEditor[] = "DLG_D026_EditWatermark";
inline constexpr int kWmPreviewItem = 5000;

/// The editor's Defaults button and preview get \p list in place of the process's.
inline void UseWatermarkList(Qvpf::CDlgEditWatermark& dialog, Qvpf::CWaterMarkList* list) {
  dialog.SetWaterMarkList(list);
  for (Qvpf::CCtrlBase* control : dialog.GetControls())
    if (auto* button = dynamic_cast<Qvpf::CButton_DefaultWatermark*>(control))
      button->SetWaterMarkList(list);
}

/// The editor's preview control, null when it was not made.
inline Qvpf::CBitmapCtrl_WatermarkPreview* EditorPreview(Qvpf::CDlgEditWatermark& dialog) {
  for (Qvpf::CCtrlBase* control : dialog.GetControls())
    if (auto* preview = dynamic_cast<Qvpf::CBitmapCtrl_WatermarkPreview*>(control)) return preview;
  return nullptr;
}

/// The preview as the watermark tab builds it ("BMP_T014_wmPreviewBitmap": frame, no
/// drag), placed on the editor's picture item.
class TabFormPreview : public Qvpf::CBitmapCtrl_WatermarkPreview {
 public:
  using CBitmapCtrl_WatermarkPreview::CBitmapCtrl_WatermarkPreview;
  const std::string& GetControlName() const override { return m_tabName; }

 private:
  std::string m_tabName = "BMP_T014_wmPreviewBitmap";
};

/// The editor with its own list from its construction on; with \p tabPreview its picture
/// is the tab's preview.
class WmEditorDialog : public Qvpf::CDlgEditWatermark {
 public:
  WmEditorDialog(Qvpf::CSystemUIInfo* info, Qvpf::IDataMgr* data, Qvpf::CWaterMarkList* list,
                 bool tabPreview = false)
      : CDlgEditWatermark(info, data, kWmEditor, true), m_list(list), m_tabPreview(tabPreview) {
    SetWaterMarkList(list);
  }
  void CreateControls() override {
    if (!m_tabPreview) {
      CDlgEditWatermark::CreateControls();
    } else {
      Qvpf::IDataMgr* data = GetDataMgr();
      Qvpf::CCtrCreator creator(GetUIInfo(), data);
      std::list<std::string> children;
      data->EnumLayout(GetTemplateName(), children, false);
      for (const std::string& child : children) {
        Qvpf::CCtrlBase* control =
            child == "BMP_D026_wmPreviewBitmap"
                ? new TabFormPreview(GetUIInfo(), data, GetWindow(), child)
                : creator.CreateControl(child, GetWindow(), GetTemplateName(), nullptr);
        if (control != nullptr) AddControl(control);
      }
    }
    UseWatermarkList(*this, m_list);
  }

 private:
  Qvpf::CWaterMarkList* m_list;
  bool m_tabPreview;
};

class WmEditorTest : public ScreenBenchTest {
 protected:
  std::vector<std::u16string> MergedFiles() const override { return {u"tq7140_wmlist.vnfi"}; }

  void SetUp() override {
    ScreenBenchTest::SetUp();
    if (HasFatalFailure()) return;
    m_sd.SetPrinterHandle(m_printer);
    m_pre = std::make_unique<Qvpf::CWaterMarkPreDef>(&m_sd);
    m_user = std::make_unique<Qvpf::CWaterMarkUserDef>(&m_sd);
    m_list = std::make_unique<Qvpf::CWaterMarkList>(m_pre.get(), m_user.get());
    m_list->DeleteAllUserWatermarks(&m_sd);
  }
  void TearDown() override {
    m_list.reset();
    m_user.reset();
    m_pre.reset();
    host::setScreenDpi(96);
    ScreenBenchTest::TearDown();
  }

  /// Opens the editor (a new watermark when \p isNew) and runs \p script in it.
  /// \returns Open's answer.
  INT_PTR Run(bool isNew, const std::function<void(HWND, WmEditorDialog&)>& script) {
    m_sd.SetOptionString("IsNewWatermark", isNew ? "True" : "False");
    WmEditorDialog dialog(m_info.get(), &m_sd, m_list.get());
    host::scriptDialog([&](HWND window) {
      host::pump();
      script(window, dialog);
    });
    return dialog.Open();
  }

  /// The screen shows the settings again, as after any control's change.
  static void Refresh(HWND dialog) {
    SendMessageW(dialog, Qvpf::kSettingsChangedMessage, 0, 0);
    host::pump();
  }
  std::u16string Wide(const char* feature) {
    std::u16string value;
    return SUCCEEDED(m_sd.GetOptionWide(feature, value)) ? value : u"(failed)";
  }
  int32_t Int(const char* feature) {
    int32_t value = -99999;
    m_sd.GetOptionInt(feature, value);
    return value;
  }

  std::unique_ptr<Qvpf::CWaterMarkPreDef> m_pre;
  std::unique_ptr<Qvpf::CWaterMarkUserDef> m_user;
  std::unique_ptr<Qvpf::CWaterMarkList> m_list;
};

}  // namespace pftest
