// pf/ui/include/qvui/screens/dspadvanced.h - the advanced tabs of the printer's sheet
// Both are tree tabs; the tab factory makes them, and they build their tree at once.
// CDspAdvanced serves the document options: a fixed heading, a details group that also
// takes the features no screen places, the offset-stacking dialogs, a tray rule and a
// row of buttons of its own under the tree. CDspAdvancedConfiguration serves the device
// settings: the DEVMODE emulation switch from the driver's ".cfg", unit texts and the
// TrueType font substitution table, written when the sheet applies.
#pragma once

#include "qvui/screens/dsptreetab.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

class CButton;
class CButton_Advanced;
class CCstHandler_Tobrin;
class CFontSubstitute;

/// UI strings and the heading icon of the advanced tab.
inline constexpr UINT kCopiesUnitStringId = 8235;
inline constexpr LONG kDocumentOptionIcon = 64066;
/// The button row's height under the tree (7 + 14 dialog units).
inline constexpr int kAdvancedButtonRowUnits = 21;
/// The user item id of a font item of the configuration tab ('f').
inline constexpr BYTE kFontItemId = 102;

/// The page subclass of the tree tabs.
class CTreeTabSubClass : public CSubClassBase {
 public:
  CTreeTabSubClass(CSystemUIInfo* info, IDataMgr* data, std::string templateName, HWND page)
      : m_info(info), m_data(data), m_templateName(std::move(templateName)), m_page(page) {}
  ~CTreeTabSubClass() override = default;

  /// Whether \p window is one of the tab's own buttons: none here.
  virtual bool IsOwnButton(HWND window) const;

  CSystemUIInfo* GetUIInfo() const { return m_info; }
  IDataMgr* GetDataMgr() const { return m_data; }
  const std::string& GetTemplateName() const { return m_templateName; }
  HWND GetPage() const { return m_page; }

 protected:
  /// "MN_AdvancedContextMenu" with the tab's help topic at the point in \p lParam.
  void TrackContextMenu(LPARAM lParam);

 private:
  CSystemUIInfo* m_info;
  IDataMgr* m_data;
  std::string m_templateName;
  HWND m_page;
};

/// The advanced tab's page: its row of buttons and the page's context menu.
class CAdvancedTabSubClass : public CTreeTabSubClass {
 public:
  using CTreeTabSubClass::CTreeTabSubClass;
  /// Deletes every button object and destroys its window.
  ~CAdvancedTabSubClass() override;

  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  bool IsOwnButton(HWND window) const override;

  /// Makes the button row under the tree (Versions, the web page on one device family,
  /// Defaults, Help), each button initialised and updated.
  void LayoutButtons();
  /// A "Button" child of the page at \p x, \p y (pixels) with item \p id, kept in the map.
  CButton_Advanced* CreateButton(const std::string& name, int x, int y, int width, int height,
                                 int32_t id);

  const std::map<HWND, CButton_Advanced*>& GetButtons() const { return m_buttons; }

 private:
  LRESULT OnOwnButtonCommand(CButton_Advanced& button, CMsgInfo& message);

  std::map<HWND, CButton_Advanced*> m_buttons;
};

/// The configuration tab's page: the context menu anywhere on it.
class CAdvancedConfigurationTabSubClass : public CTreeTabSubClass {
 public:
  using CTreeTabSubClass::CTreeTabSubClass;

  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
};

/// "TAB_T007_Advanced".
class CDspAdvanced : public CDspTreeTab {
 public:
  /// Builds the tree (InitTree).
  CDspAdvanced(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
               bool mayChange);
  ~CDspAdvanced() override;

  /// The base choice, then the offset-stacking dialogs and the form-source tray rule.
  /// \returns 2: the sheet re-reads every item.
  LONG OnSelChanged(CPSUICBPARAM& param) override;
  LONG OnExtPush(CPSUICBPARAM& param) override;
  /// The tree above the button row; the page subclass at the first activation.
  LONG OnSetActive(CPSUICBPARAM& param) override;
  /// The sheet's push-button text for push items.
  LONG OnItemSetFocus(CPSUICBPARAM& param) override;
  /// The state source, the copies unit, the items and the title. \returns true.
  bool InitTree() override;
  POPTTYPE CreateRangeOptType(const std::string& feature) override;
  bool AddOptItem(const std::string& node, bool force) override;
  void SubclassPage(HWND page) override;

  const std::u16string& GetCopiesUnit() const { return m_copiesUnit; }
  CCstHandler_Tobrin* GetTobrinHandler() const { return m_tobrin; }

 private:
  std::u16string m_copiesUnit;
  CCstHandler_Tobrin* m_tobrin = nullptr;
};

/// "TAB_T008_AdvancedConfiguration".
class CDspAdvancedConfiguration : public CDspTreeTab {
 public:
  /// Builds the tree (InitTree).
  CDspAdvancedConfiguration(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
                            bool mayChange);
  ~CDspAdvancedConfiguration() override;

  /// The changed font items into the font table, saved once, then the base.
  LONG OnApplyNow(CPSUICBPARAM& param) override;
  /// A font item keeps its choice until Apply; "UsedPSMemory" is written at once.
  LONG OnSelChanged(CPSUICBPARAM& param) override;
  LONG OnItemSetFocus(CPSUICBPARAM& param) override;
  bool InitTree() override;
  POPTTYPE CreateRangeOptType(const std::string& feature) override;
  /// The font-table node starts collapsed and gets its font items.
  bool AddOptItem(const std::string& node, bool force) override;
  /// The font table back to the driver's, then every feature but the CAC ones.
  bool ResetToDefaults() override;
  /// An "EXTERNAL" feature stays usable on a read-only sheet.
  DWORD GetReadOnlyFlags(const std::string& feature, int32_t state, BYTE type) override;
  void SubclassPage(HWND page) override;

  /// One item per TrueType font under "ND_T008_TrueTypeFontTable".
  virtual void AddFontItems();
  /// A list of the substitute choices.
  virtual POPTTYPE CreateFontOptType(OPTITEM& item);
  /// The position of \p font's substitute among the choices; 0 when none matches.
  LONG FindSubstituteIndex(const std::u16string& font);

  const std::map<std::string, std::u16string>& GetUnitTexts() const { return m_units; }
  CFontSubstitute* GetFontTable() const { return m_fonts.get(); }

 private:
  std::map<std::string, std::u16string> m_units;
  std::unique_ptr<CFontSubstitute> m_fonts;
  std::vector<std::u16string> m_choices;
  std::vector<std::u16string> m_fontNames;
};

/// Whether \p item is a font item of the configuration tab.
inline bool IsFontItem(const OPTITEM& item) {
  return item.UserData == 0 && item.UserItemID == kFontItemId;
}

}  // namespace Qvpf
