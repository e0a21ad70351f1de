// pf/framework/include/qvpf/layouthandler.h - the sheet layout of the description
// CLayoutHandler reads the layout elements of the description once (sheets, pages,
// dialogs, menus and controls, by kind and name) and answers the screens' questions by
// element name: children, kind, depth, the feature an element shows under the current
// settings, its resources and further attributes. Per element kind it hands the question
// to one of three interpreters. An unknown element name throws std::invalid_argument.
#pragma once

#include "qvpf/layouthandler_if.h"
#include "qvpf/vnf_access.h"
#include "qvpf/vnf_desc.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

class CVNFInterpreter;
class CRootInterpreter;

/// One layout element: its node, the element it was found under (null at the top level),
/// its row of the layout kind table and its name.
class CLayoutInfo {
 public:
  CLayoutInfo(const VnfNodeHandle& node, const CLayoutInfo* parent, const LayoutKind* kind,
              std::string name)
      : m_node(node), m_parent(parent), m_kind(kind), m_name(std::move(name)) {}
  virtual ~CLayoutInfo() = default;

  virtual const LayoutKind& GetKind() const { return *m_kind; }
  virtual const std::string& GetName() const { return m_name; }

  const VnfNodeHandle& GetNode() const { return m_node; }
  const CLayoutInfo* GetParent() const { return m_parent; }

 private:
  VnfNodeHandle m_node;
  const CLayoutInfo* m_parent;
  const LayoutKind* m_kind;
  std::string m_name;
};

/// A page of a "*LayoutHierarchy:" and the page it stands in ("Root" for the sheet's own).
struct LayoutHierarchyEntry {
  std::string name;
  std::string parent;
};

class CLayoutHandler : public ILayoutHandler {
 public:
  CLayoutHandler();
  CLayoutHandler(const CLayoutHandler&) = delete;
  CLayoutHandler& operator=(const CLayoutHandler&) = delete;
  ~CLayoutHandler() override;

  /// Makes the access and the interpreters and reads the elements and the hierarchy.
  /// Called once, right after construction. \returns true.
  bool Init(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager) override;
  /// The "*Name:" texts of the options of feature "RESDLL", in byte order, each once;
  /// false when the description has no such feature.
  bool GetResourceDllList(std::list<std::string>& libraries) override;
  bool GetDefaultResourceDll(const std::u16string& kind, std::u16string& libraries) override;
  /// Every page at any depth of the sheet kind's hierarchy ("DOCPROP" or "DEVPROP"), in
  /// byte order, each once. False without that hierarchy; another kind throws.
  bool EnumTopLevels(const std::string& sheetKind, std::list<std::string>& names) override;
  /// The "*Tab:" pages directly below the sheet kind's hierarchy, in description order.
  bool EnumTabs(const std::string& sheetKind, std::list<std::string>& names) override;
  /// The pages below \p name in the hierarchies, depth first ("Root": both sheets); with
  /// \p sort in byte order, each once. A page that stands below itself is listed but not
  /// followed again. \returns true.
  bool EnumHierarchy(const std::string& name, std::list<std::string>& names, bool sort) override;
  /// The element's children of level 2 and 3 kinds: grouped by kind in table order, or with
  /// \p documentOrder as they stand in the description. \returns true.
  bool EnumLayout(const std::string& name, std::list<std::string>& names,
                  bool documentOrder) override;
  /// The library list and id of the element's resource \p attribute ("Resource", "Title",
  /// "Name", "SubResource", "FavoriteName"; another name throws), a "RESDLL.<option>.<id>"
  /// value. False, \p id 0, when it is missing, names no option or no plain decimal id.
  bool GetResource(const std::string& name, const std::string& attribute, std::u16string& libraries,
                   uint32_t& id) override;
  /// The element's "*Feature:" under the current settings (its own, else a switch's).
  bool GetFeature(const std::string& name, std::string& feature) override;
  /// Every feature the element can show (its own, else those of every switch branch), in
  /// byte order, each once. \returns true.
  bool GetFeatures(const std::string& name, std::vector<std::string>& features) override;
  /// The type id of the element's kind.
  int32_t GetLayoutTypeID(const std::string& name) override;
  /// The element's \p keyword under the current settings; empty when missing.
  std::string GetLayoutAttrID(std::string& text, const std::string& keyword,
                              const std::string& name) override;
  /// 1 for a top-level element, 2 for its children, and so on.
  int32_t GetLayoutLevel(const std::string& name) override;

  /// Appends the pages below \p name in building order, depth first. \returns true.
  virtual bool CollectHierarchy(const std::string& name, std::list<std::string>& names);

 private:
  const CLayoutInfo& Find(const std::string& name, const char* where) const;
  CVNFInterpreter& GetInterpreter(const CLayoutInfo& element) const;
  void BuildElements();
  uint32_t AddElements(const CLayoutInfo* parent, uint32_t level,
                       std::vector<CLayoutInfo*>& working);
  void BuildHierarchy();
  void AddHierarchyEntries(const VnfNodeHandle& node, const std::string& parent);
  void CollectBelow(const std::string& name, std::list<std::string>& names,
                    std::vector<std::string>& path);

  std::unique_ptr<CVNFLayoutAccess> m_access;
  std::unique_ptr<CRootInterpreter> m_root;
  std::unique_ptr<CVNFInterpreter> m_dialog;
  std::unique_ptr<CVNFInterpreter> m_control;
  std::map<std::string, const CLayoutInfo*> m_elements;  // first element of each name
  std::vector<std::unique_ptr<CLayoutInfo>> m_records;   // every element found
  std::list<std::unique_ptr<LayoutHierarchyEntry>> m_hierarchy;
};

}  // namespace Qvpf
