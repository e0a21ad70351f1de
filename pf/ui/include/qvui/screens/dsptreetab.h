// pf/ui/include/qvui/screens/dsptreetab.h - tabs shown as the common sheet's tree page
// CDspTreeTab builds an OPTITEM tree from a "*Tree:" of its layout template, hands it to
// the common property sheet as the standard tree-view page and answers the sheet's
// callback: choices, extended check boxes and pushes, push buttons, apply and activation.
// It keeps every item in step with the settings and the constraint states, and subclasses
// the tree view for its context menu and the page's push button for its text.
#pragma once

#include "qvui/controls/ctrlbase.h"
#include "qvui/screens/dspbase.h"
#include "win/compstui.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Qvpf {

class CContextMenu;
class ICstHandler;

/// Layout types of a tree's parts (IDataMgr::GetLayoutTypeID).
inline constexpr int32_t kLayoutTypeTree = 29;
inline constexpr int32_t kLayoutTypeNode = 30;
inline constexpr int32_t kLayoutTypeSubNode = 31;

/// Ids of the common sheet's own resources the tree uses.
inline constexpr ULONG_PTR kTreeTabPageIcon = 64062;
inline constexpr LONG kTreeHeadingIcon = 64077;
inline constexpr ULONG_PTR kTreeOptionIcon = 64072;
inline constexpr ULONG_PTR kTreeNotAllowedIcon = 64002;
inline constexpr ULONG_PTR kTreeCheckBoxSeparator = 64710;
/// The warning icon of the "Layout" libraries (before Windows Vista: 7019).
inline constexpr int kTreeWarningIcon = 7018;
inline constexpr int kTreeWarningIconXP = 7019;
/// The template of the tree's context menu.
inline constexpr char kTreeContextMenuName[] = "MN_AdvancedContextMenu";

/// What an item's UserData points to: the node's features and names.
struct CTreeNodeRecord {
  std::string feature;  ///< empty for a plain heading
  std::u16string displayName;
  std::vector<std::string> options;  ///< the feature's options; Sel indexes them
  std::string secondFeature;         ///< the check-box or push-button child's; may be empty
  std::u16string secondDisplayName;
};

/// Replaces the text set on the button it is attached to and makes the button wide and
/// high enough for that text when it is shown.
class CButtonSubClass : public CSubClassBase {
 public:
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  std::u16string& GetText() { return m_text; }
  void SetText(std::u16string text) { m_text = std::move(text); }

 private:
  std::u16string m_text;
};

/// The tree view's context menu at the point clicked; help and right-button presses stop here.
class CTreeViewSubClass : public CSubClassBase {
 public:
  CTreeViewSubClass() = default;
  ~CTreeViewSubClass() override;

  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  /// Takes \p menu, deleting the former one.
  void SetMenu(CContextMenu* menu);
  CContextMenu* GetMenu() const { return m_menu; }
  void SetHelpPath(std::u16string path) { m_helpPath = std::move(path); }
  const std::u16string& GetHelpPath() const { return m_helpPath; }

 private:
  CContextMenu* m_menu = nullptr;
  std::u16string m_helpPath;
};

class CDspTreeTab : public CDspBase {
 public:
  /// Empty items and texts, the data manager's constraint handler, no subclass attached.
  CDspTreeTab(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName, bool mayChange);
  /// Detaches and deletes the page subclass, frees every item with all it points to.
  ~CDspTreeTab() override;

  /// Adds the tree page through the sheet's callback. \returns its handle, 0 when none.
  LONG_PTR Create() override;

  virtual CButtonSubClass& GetButtonSubclass() { return m_button; }
  virtual CSubClassBase* GetPageSubclass() const { return m_pageSubclass; }
  /// The answer to the sheet by the callback's reason (CPSUICB_ACTION_...).
  virtual LONG OnCallback(CPSUICBPARAM& param);
  virtual LONG OnApplyNow(CPSUICBPARAM& param);
  virtual LONG OnSelChanged(CPSUICBPARAM& param);
  virtual LONG OnExtCheckBoxChanged(CPSUICBPARAM& param);
  virtual LONG OnExtPush(CPSUICBPARAM& param);
  virtual LONG OnPushButton(CPSUICBPARAM& param);
  virtual LONG OnSetActive(CPSUICBPARAM& param);
  virtual LONG OnItemSetFocus(CPSUICBPARAM& param);
  /// Names and items from the template's tree. \returns true.
  virtual bool InitTree();
  virtual void BuildOptItems();
  /// The item's value type by the feature's input type; null for one the tree cannot show.
  virtual POPTTYPE CreateOptType(const std::string& feature);
  virtual POPTTYPE CreateListOptType(const std::string& feature);
  virtual POPTTYPE CreateRangeOptType(const std::string& feature);
  virtual POPTTYPE CreatePushOptType(const std::string& feature);
  /// The template's first "*Tree:" becomes the root. \returns false without one.
  virtual bool FindTreeRoot();
  /// The item of \p node and those of its children. \returns false for a node that is no
  /// "*Node:" unless \p force.
  virtual bool AddOptItem(const std::string& node, bool force);
  /// The features of the manager that neither sheet kind's layout places and that belong to
  /// this sheet's kind.
  virtual void CollectUnplacedFeatures(std::list<std::string>& features);
  virtual void CollectLayoutFeatures(const std::string& name, std::list<std::string>& features);
  virtual void AddFeatureItems(const std::list<std::string>& features);
  /// Every item in step with the rules and the settings. \returns true when one changed.
  virtual bool RefreshTree();
  /// Every item's features back to their "DefaultOption". \returns RefreshTree's answer.
  virtual bool ResetToDefaults();
  virtual bool ApplyConstraintState(OPTITEM& item);
  virtual bool ApplyExtConstraintState(OPTITEM& item);
  virtual bool ApplyOptionStates(OPTITEM& item);
  virtual void SetWarningIcon(OPTPARAM& param);
  virtual const std::string& GetRootName() const { return m_rootName; }
  virtual void SetRootName(const std::string& name) { m_rootName = name; }
  virtual void AppendOptItem(const OPTITEM& item) { m_items.push_back(item); }
  virtual std::vector<OPTITEM>& GetOptItems() { return m_items; }
  virtual CTreeNodeRecord* CreateNodeRecord(const std::string& node);
  /// A callback item at \p node's level that owns a new record of \p node.
  OPTITEM NewNodeItem(const std::string& node, CTreeNodeRecord*& record);
  virtual PEXTCHKBOX CreateExtCheckBox(CTreeNodeRecord& record);
  virtual PEXTPUSH CreateExtPush(CTreeNodeRecord& record);
  virtual void SetTreeTitle(std::u16string title) { m_treeTitle = std::move(title); }
  /// Runs dialog \p name over \p parent through its dialog command. \returns its answer
  /// (IDOK, IDCANCEL), 0 when no dialog was made.
  virtual INT_PTR OpenDialog(const std::string& name, HWND parent);
  virtual void SetCstHandler(ICstHandler* handler) { m_cst = handler; }
  virtual CTreeViewSubClass& GetTreeViewSubclass() { return m_tree; }
  virtual void SubclassTree(HWND tree);
  /// The flags of an item on a sheet that may not change settings.
  virtual DWORD GetReadOnlyFlags(const std::string& feature, int32_t state, BYTE type);
  /// Sel from the item's current setting. \returns true when it changed.
  virtual bool SyncSelection(OPTITEM& item);
  /// Takes \p subclass, deleting the former one.
  virtual void SetPageSubclass(CSubClassBase* subclass);
  /// The concrete tab's subclass of the page window.
  virtual void SubclassPage(HWND page) = 0;

  const std::u16string& GetTabName() const { return m_tabName; }
  const std::u16string& GetTreeTitle() const { return m_treeTitle; }
  ICstHandler* GetCstHandler() const { return m_cst; }

 private:
  void FreeItem(OPTITEM& item);
  bool ActionOpensDialog(const std::string& feature, std::string* target);

  std::vector<OPTITEM> m_items;
  std::string m_rootName;
  std::u16string m_tabName;
  std::u16string m_callerName;
  std::u16string m_treeTitle;
  ICstHandler* m_cst = nullptr;
  CButtonSubClass m_button;
  CTreeViewSubClass m_tree;
  CSubClassBase* m_pageSubclass = nullptr;
};

/// The common sheet's callback of a tree page: UserData is the tab.
LONG CALLBACK TreeTabCallback(PCPSUICBPARAM param);

/// The record of \p item, null without one.
inline CTreeNodeRecord* RecordOf(const OPTITEM& item) {
  return reinterpret_cast<CTreeNodeRecord*>(item.UserData);
}

}  // namespace Qvpf
