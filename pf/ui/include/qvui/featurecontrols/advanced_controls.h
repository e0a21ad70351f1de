// pf/ui/include/qvui/featurecontrols/advanced_controls.h - the advanced tab's own objects
// CCstHandler_Tobrin hides the job-management switch when the job-management library
// cannot be opened; CButton_Advanced is a push button the advanced tab puts on its page at
// run time, so its window and item id come from the tab rather than from the layout.
#pragma once

#include "qvpf/cst_handler.h"
#include "qvui/controls/button.h"

#include <string>

namespace Qvpf {

/// The setting of the job-management feature the tree hides without its library.
inline constexpr char kJobManagementFeature[] = "UseTobrin";

class CCstHandler_Tobrin : public CCstHandler_Override {
 public:
  /// Wraps \p handler (not owned); opens and closes the job-management library once.
  explicit CCstHandler_Tobrin(ICstHandler* handler);

  /// 10 (hidden) for "UseTobrin" while the library is missing; else the wrapped handler's.
  int32_t GetFeatureState(const char* feature) override;

  bool IsLibraryPresent() const { return m_libraryPresent; }

 private:
  bool m_libraryPresent;
};

class CButton_Advanced : public CButton {
 public:
  /// \p id and \p window are the button the tab created; label suffix 0.
  CButton_Advanced(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                   std::string templateName, int32_t id, HWND window);

  /// The tab's window serves as control and label.
  HWND GetControlWindow() const override { return m_window; }
  HWND GetTitleWindow() const override { return m_window; }
  int32_t GetControlId() const override { return m_id; }
  int32_t GetTitleId() const override { return m_id; }
  bool IsControlId(int32_t id) const override { return id == m_id; }
  bool IsControlWindow(HWND window) const override { return window == m_window; }
  /// The PostScript and PCL sheets' own reset, the plain one otherwise.
  int64_t ResetToDefault() override;

 private:
  int32_t m_id;
  HWND m_window;
};

}  // namespace Qvpf
