// pf/framework/include/qvpf/vnf_access.h - keyword access to the loaded description
// CVNFAccess turns the description's pointer-and-HRESULT queries into calls over narrow
// strings and standard containers that answer true or false; CVNFLayoutAccess adds the
// enumerations by layout level over the fixed layout kind table. Accessors own nothing
// and are made on the stack; a null parent handle pointer is the top level. Outputs are
// appended to (containers) or left as they were (on a false answer); nothing throws.
#pragma once

#include "qvpf/vnf_desc.h"

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Qvpf {

/// One row of the layout kind table: a layout element's type id, its level (1 containers,
/// 2 groups and menu or tree parts, 3 single controls, 0 the top) and its keyword.
struct LayoutKind {
  uint32_t typeId;
  uint32_t level;
  const char* keyword;
};

/// The layout kinds in their fixed order; "*Menu:" and "*Tree:" stand at levels 1 and 2.
inline constexpr std::array<LayoutKind, 35> kLayoutKinds = {{
    {0, 0, "Root"},
    {1, 1, "*Tab:"},
    {2, 1, "*Dialog:"},
    {3, 1, "*PropSheet:"},
    {4, 1, "*PropPage:"},
    {26, 1, "*Menu:"},
    {29, 1, "*Tree:"},
    {26, 2, "*Menu:"},
    {27, 2, "*MenuItem:"},
    {28, 2, "*MenuSeparator:"},
    {29, 2, "*Tree:"},
    {30, 2, "*Node:"},
    {15, 2, "*RadioButtons:"},
    {16, 2, "*RadioButtonsWithGroup:"},
    {6, 2, "*StaticTextWithGroup:"},
    {5, 3, "*StaticText:"},
    {7, 3, "*StaticTextTitle:"},
    {8, 3, "*StaticTextDescription:"},
    {9, 3, "*ComboBox:"},
    {10, 3, "*IconicComboBox:"},
    {11, 3, "*ListBox:"},
    {12, 3, "*EditBox:"},
    {13, 3, "*EditComboBox:"},
    {14, 3, "*PushButton:"},
    {17, 3, "*RadioButton:"},
    {18, 3, "*CheckBox:"},
    {19, 3, "*SpinEditBox:"},
    {20, 3, "*Bitmap:"},
    {21, 3, "*ClickBitmap:"},
    {22, 3, "*Icon:"},
    {23, 3, "*ClickIcon:"},
    {24, 3, "*DateTime:"},
    {25, 3, "*Slider:"},
    {31, 3, "*SubNode:"},
    {32, 3, "*StaticControl:"},
}};

/// Keyword access to a description that outlives the accessor.
class CVNFAccess {
 public:
  explicit CVNFAccess(CDeviceDescription_PlugIn* description) : m_description(description) {}
  virtual ~CVNFAccess() = default;

  /// For each child value of \p keyword (exact match), in order, the handle HasValue
  /// finds for it, or {0, 0} when it finds none: two children of equal value both give
  /// the first one's handle, and "*Feature:" gives the top-level features of the names.
  /// \returns the number of handles appended.
  virtual uint32_t CollectNodes(const VnfNodeHandle* parent, const std::string& keyword,
                                std::vector<VnfNodeHandle>* nodes);
  virtual uint32_t CollectNodeList(const VnfNodeHandle* parent, const std::string& keyword,
                                   std::list<VnfNodeHandle>* nodes);
  /// Appends a copy of the value of every child whose keyword equals \p keyword (with
  /// \p prefix: begins with it; "*" then lists every child). \returns false, appending
  /// nothing, when the description does not answer.
  virtual bool CollectValues(const VnfNodeHandle* parent, const std::string& keyword,
                             std::vector<std::string>* values, bool prefix);
  virtual bool CollectValueList(const VnfNodeHandle* parent, const std::string& keyword,
                                std::list<std::string>* values, bool prefix);
  /// Whether a child has \p keyword and \p value; \p found names the first such child.
  /// "*Feature:" finds the top-level feature of that name whatever \p parent is.
  virtual bool HasValue(const VnfNodeHandle* parent, const std::string& keyword,
                        const std::string& value, VnfNodeHandle* found);
  /// Whether there is an (\p n + 1)-th child with \p keyword; \p found names it.
  virtual bool FindChild(const VnfNodeHandle* parent, const std::string& keyword, uint32_t n,
                         VnfNodeHandle* found);
  /// The node's value text.
  virtual bool GetNodeText(const VnfNodeHandle* handle, std::string* text);
  /// The value of the (\p n + 1)-th child with \p keyword.
  virtual bool GetAttribute(const VnfNodeHandle* parent, const std::string& keyword, uint32_t n,
                            std::string* value);
  /// The keywords of the children, sorted, each once (views of the description's texts).
  /// \returns false when the description cannot list them.
  bool GetChildKeywords(const VnfNodeHandle* parent, std::vector<std::string_view>* keywords);

 protected:
  CDeviceDescription_PlugIn* m_description;

 private:
  template <class Container>
  bool AppendValues(const VnfNodeHandle* parent, const std::string& keyword, Container* values,
                    bool prefix);
  template <class Values, class Container>
  uint32_t AppendNodes(const VnfNodeHandle* parent, const std::string& keyword, Container* nodes);
};

/// CVNFAccess with the enumerations by layout level. A layout kind is selected when its
/// level equals \p level or, with \p deeper, when it is greater; kinds are visited in the
/// order of kLayoutKinds.
class CVNFLayoutAccess : public CVNFAccess {
 public:
  using CVNFAccess::CVNFAccess;

  /// The handles of the children of every selected kind (CollectNodeList per kind).
  /// \returns their number.
  virtual uint32_t CollectLevelNodes(const VnfNodeHandle* parent, uint32_t level,
                                     std::list<VnfNodeHandle>* nodes, bool deeper);
  /// The names (values) of the children of the selected kinds: grouped by kind in table
  /// order, a kind that stands twice giving its children twice; with \p documentOrder in
  /// the order of the description, each child once (and any child whose value equals a
  /// selected name). \returns true.
  virtual bool CollectLevelNames(const VnfNodeHandle* parent, uint32_t level,
                                 std::list<std::string>* names, bool deeper, bool documentOrder);
};

}  // namespace Qvpf
