// pf/framework/src/layout/layout_interpreter.h - the readers of one layout element
// CVNFInterpreter answers the questions about one element from its description node;
// the three derived interpreters differ only in the elements they accept. Switches are
// evaluated against the manager's current options at each question.
#pragma once

#include "qvpf/layouthandler.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Qvpf {

class IDeviceModelMgr;

class CVNFInterpreter {
 public:
  CVNFInterpreter(CVNFLayoutAccess* access, IDeviceModelMgr* manager)
      : m_access(access), m_manager(manager) {}
  CVNFInterpreter(const CVNFInterpreter&) = delete;
  CVNFInterpreter& operator=(const CVNFInterpreter&) = delete;
  virtual ~CVNFInterpreter() = default;

  virtual bool EnumChildren(const CLayoutInfo& element, std::list<std::string>& names,
                            bool documentOrder);
  virtual bool GetResource(const CLayoutInfo& element, const std::string& attribute,
                           std::u16string& libraries, uint32_t& id);
  virtual bool GetFeature(const CLayoutInfo& element, std::string& feature);
  virtual bool GetFeatures(const CLayoutInfo& element, std::vector<std::string>& features);
  virtual bool GetAttributeText(const CLayoutInfo& element, const std::string& keyword,
                                std::string& text);
  virtual bool Accepts(const CLayoutInfo& /*element*/) const { return false; }
  virtual int32_t GetLevel(const CLayoutInfo& element) const;

 protected:
  /// The attribute on \p node, else in the selected branch of its first switch that has it.
  bool GetSwitchedAttribute(const VnfNodeHandle& node, const std::string& keyword,
                            std::string& text);
  /// The "*Case:" of the switch feature's current option, else the first "*Default:".
  bool EvaluateSwitch(const VnfNodeHandle& node, VnfNodeHandle& branch);
  /// The node's own values, else those of every branch of every switch.
  void CollectAllValues(const VnfNodeHandle& node, const std::string& keyword,
                        std::vector<std::string>& values);
  /// "RESDLL.<option>.<number>": the option's "*Name:" and the number.
  bool ResolveResourceRef(const std::string& value, std::u16string& libraries, uint32_t& id);

  CVNFLayoutAccess* m_access;
  IDeviceModelMgr* m_manager;
};

class CRootInterpreter : public CVNFInterpreter {
 public:
  using CVNFInterpreter::CVNFInterpreter;
  bool Accepts(const CLayoutInfo& element) const override;

  virtual bool GetResourceDllList(std::list<std::string>& libraries);
  virtual bool GetDefaultResourceDll(const std::u16string& kind, std::u16string& libraries);
  virtual bool EnumTopLevels(const std::string& sheetKind, std::list<std::string>& names);
  virtual bool EnumTabs(const std::string& sheetKind, std::list<std::string>& names);

 private:
  /// The sheet kind's "*LayoutHierarchy:" node; throws for a kind other than "DOCPROP" and
  /// "DEVPROP" with \p where as the message.
  bool FindSheet(const std::string& sheetKind, const char* where, VnfNodeHandle& root);
};

class CDlgInterpreter : public CVNFInterpreter {
 public:
  using CVNFInterpreter::CVNFInterpreter;
  bool Accepts(const CLayoutInfo& element) const override;
};

class CCtrlInterpreter : public CVNFInterpreter {
 public:
  using CVNFInterpreter::CVNFInterpreter;
  bool Accepts(const CLayoutInfo& element) const override;
};

/// Sorts \p names in byte order and drops repeats.
void SortUnique(std::list<std::string>& names);

}  // namespace Qvpf
