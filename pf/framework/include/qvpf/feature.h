// pf/framework/include/qvpf/feature.h - the feature objects of the device-model manager
// Every feature the manager holds is a CFeature. It knows its name, which device model
// answers for it (0 description, 1 core GPD/PPD, 2 public DEVMODE), the administrator's
// customisation of it and a cached list of its option names, and turns the manager's
// requests into device-model calls. On the way it applies the administrator's lock (a
// locked feature answers its customised default and refuses another option with the
// result 1) and filters option lists through the constraint macro "@CM_" + its name.
//
// CFeature_PlugIn stands for a "*Feature:" of the description; with a keyword map
// ("*GPDKeywordMap:" under Unidrv, "*PPDKeywordMap:" under PostScript) it is a mapped
// feature whose options stand for options of a core feature. CFeature_GpdPpd stands for a
// core feature no description feature maps; the system features answer facts of the
// running program. Typed answers are {type, value, size}: 1 one byte, 5 narrow text, 6
// UTF-16 text, size with the terminator; values stay owned by the answering object.
#pragma once

#include "qvpf/customize.h"
#include "qvpf/vnf_desc.h"
#include "win/devmode.h"
#include "win/printcore.h"
#include "win/types.h"

#include <map>
#include <string>
#include <vector>

namespace Qvpf {

class CDDAttribute;
class CDeviceModel;
class CDeviceModelContainer;
class IDeviceModelMgr;

/// Device-model keys of the container.
inline constexpr int kModelPlugIn = 0;  ///< the description model
inline constexpr int kModelCore = 1;    ///< the core driver's GPD or PPD model
inline constexpr int kModelPublic = 2;  ///< the public-DEVMODE model

/// What SetOption and its relatives answer when the administrator's lock refuses a change.
inline constexpr HRESULT kLockRefused = 1;

class CFeature {
 public:
  /// Keeps the arguments (none owned; \p name must outlive the feature) and reads the
  /// feature's customisation through the base operations.
  CFeature(IDeviceModelMgr* manager, CDeviceModelContainer* container, const char* name,
           int modelKey, BYTE needOptionUpdate);
  CFeature(const CFeature&) = delete;
  CFeature& operator=(const CFeature&) = delete;
  virtual ~CFeature();

  /// The option names, filtered by the feature's constraint macro, built on first use (an
  /// empty list is rebuilt next time). \p flags select among paper sizes in subclasses.
  virtual HRESULT GetOptionArray(const char* const** names, DWORD* count, DWORD flags);
  virtual HRESULT GetBinaryValue(BYTE* buffer, DWORD* size);
  /// The current option; a locked feature answers its customised default.
  virtual HRESULT GetOption(const char** option);
  virtual HRESULT GetOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char** option);
  /// A locked feature refuses pairs whose first option is not its customised default.
  virtual HRESULT SetOptionsInDevmode(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                                      const PRINT_FEATURE_OPTION* pairs, DWORD count,
                                      DWORD* pairsWritten, DWORD* result);
  /// E_FAIL for a locked feature.
  virtual HRESULT SetBinaryValue(const BYTE* data, DWORD size);
  /// \returns kLockRefused, with nothing changed, when the feature is locked to another
  /// option. \p result is handed on to the device model.
  virtual HRESULT SetOption(const char* option, DWORD* result = nullptr);
  /// Attributes with the customisation rules: "DefaultOption" (the customised default when
  /// one applies), "*CustomizeFlag:" (at worst "None"), "*CustomizedDefault:" (falls back to
  /// the default), "*FactoryDefault:" (the description's own default); the rest as
  /// QueryFeatureAttribute.
  virtual HRESULT GetFeatureAttribute(const char* attribute, DWORD* type, const BYTE** value,
                                      DWORD* size);
  virtual HRESULT OpenFeatureAttribute(const char* keyword, CDDAttribute* attribute);
  virtual HRESULT GetOptionAttribute(const char* option, const char* attribute, DWORD* type,
                                     const BYTE** value, DWORD* size);
  virtual HRESULT OpenOptionAttribute(const char* option, const char* keyword,
                                      CDDAttribute* attribute);
  /// 2 a printer property, 1 a document property; 0 in the base.
  virtual int GetFeatureType();
  /// The property-sheet control kind: 6 combo box, 2 up-down, 7 edit box, 8 push button;
  /// 11 in the base.
  virtual int GetInputType();
  virtual const char* GetName();
  /// The attribute as the feature's device model answers it, without customisation.
  virtual HRESULT QueryFeatureAttribute(const char* attribute, DWORD* type, const BYTE** value,
                                        DWORD* size);

 protected:
  // The implementations behind GetBinaryValue .. SetOption, without the lock rule.
  virtual HRESULT ReadBinaryValue(BYTE* buffer, DWORD* size);
  virtual HRESULT ReadOption(const char** option);
  virtual HRESULT ReadOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char** option);
  virtual HRESULT WriteOptionsInDevmode(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                                        const PRINT_FEATURE_OPTION* pairs, DWORD count,
                                        DWORD* pairsWritten, DWORD* result);
  virtual HRESULT WriteBinaryValue(const BYTE* data, DWORD size);
  virtual HRESULT WriteOption(const char* option, DWORD* result);

 public:
  /// Type 1, the NeedOptionUpdate byte, size 1; always S_OK.
  virtual HRESULT GetNeedOptionUpdate(DWORD* type, const BYTE** value, DWORD* size);
  /// QueryFeatureAttribute answering only the value pointer.
  virtual HRESULT GetFeatureAttributeText(const char* attribute, const BYTE** value);
  /// The unfiltered option names of the feature's device model.
  virtual HRESULT LoadOptionNames(const char* const** names, DWORD* count);
  /// Keeps in \p names, in their order, only those the macro "@CM_" + \p suffix yields; a
  /// macro that cannot be evaluated leaves \p names as they are. S_OK.
  virtual HRESULT FilterOptionsByMacro(const char* suffix, std::vector<const char*>* names);
  /// \p list becomes \p names filtered by the macro "@CM_" + the feature name. S_OK.
  virtual HRESULT BuildOptionList(const char* const* names, DWORD count,
                                  std::vector<const char*>* list);
  /// Whether the public model's "DMFields" of \p devmode has a bit of \p mask.
  virtual bool IsDevmodeFieldSet(const DEVMODEW* devmode, DWORD size, DWORD mask);

  /// The customisation read at construction.
  const CFeatureCustomizeInfo& GetCustomizeInfo() const { return m_customize; }

 protected:
  /// The model under \p key, null when the container has none.
  CDeviceModel* Model(int key) const;
  /// Asks the description, core and public models in turn; the first success answers,
  /// else the last failure (E_FAIL without any model).
  template <typename Call>
  HRESULT AskModels(Call call) const;
  /// Whether the administrator locked the feature to its customised default.
  bool IsLocked() const { return m_customize.m_state.IsNotChangeable(); }

  CDeviceModelContainer* m_container;
  const char* const m_name;
  int m_modelKey;
  IDeviceModelMgr* m_manager;
  std::vector<const char*> m_optionList;
  BYTE m_needOptionUpdate;
  CFeatureCustomizeInfo m_customize;
  std::string m_noneText;

 private:
  void LoadCustomizeState();
};

/// A "*Feature:" of the description (device model 0).
class CFeature_PlugIn : public CFeature {
 public:
  /// Reads the keyword map of the current core from \p node and, for a mapped feature,
  /// the option map.
  CFeature_PlugIn(IDeviceModelMgr* manager, CDeviceModelContainer* container, const char* name,
                  const VnfNodeHandle& node, BYTE needOptionUpdate);
  ~CFeature_PlugIn() override;

  HRESULT OpenFeatureAttribute(const char* keyword, CDDAttribute* attribute) override;
  HRESULT GetOptionAttribute(const char* option, const char* attribute, DWORD* type,
                             const BYTE** value, DWORD* size) override;
  HRESULT OpenOptionAttribute(const char* option, const char* keyword,
                              CDDAttribute* attribute) override;
  /// "*Featuretype:" "PRINTER_PROPERTY" gives 2, anything else 1.
  int GetFeatureType() override;
  /// "*InputType:" "PickOne" 6, "Integer" 2, "Text" 7, other 6; none: 8 with "*Action:".
  int GetInputType() override;
  HRESULT QueryFeatureAttribute(const char* attribute, DWORD* type, const BYTE** value,
                                DWORD* size) override;

 protected:
  HRESULT ReadBinaryValue(BYTE* buffer, DWORD* size) override;
  HRESULT ReadOption(const char** option) override;
  HRESULT ReadOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char** option) override;
  HRESULT WriteOptionsInDevmode(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                                const PRINT_FEATURE_OPTION* pairs, DWORD count, DWORD* pairsWritten,
                                DWORD* result) override;
  HRESULT WriteBinaryValue(const BYTE* data, DWORD size) override;
  HRESULT WriteOption(const char* option, DWORD* result) override;

 public:
  HRESULT LoadOptionNames(const char* const** names, DWORD* count) override;

  /// \p core becomes the core option of \p option. \returns false, \p core = \p option,
  /// when the option map lacks it.
  virtual bool MapOptionToCore(const char* option, std::string* core);
  /// The core feature this feature stands for; empty when it is not mapped.
  virtual const std::string& GetCoreFeatureName();
  /// Adds {option, core option} for every description option with a keyword-map value;
  /// keys already present keep their value.
  virtual HRESULT BuildKeywordMap(CDeviceModelContainer* container);
  /// The description options whose core option the core feature offers (all core options
  /// when the description lists none); cached.
  virtual HRESULT LoadMappedOptionNames(const char* const** names, DWORD* count);
  /// The description's options of the node; cached.
  virtual HRESULT LoadOwnOptionNames(const char* const** names, DWORD* count);

 protected:
  /// The first description option (in name order) whose core option is \p *option; the
  /// text is kept when there is none.
  void MapOptionFromCore(const char** option);
  bool IsMapped() const { return !m_coreFeature.empty(); }
  bool IsUnidrvCore() const;

  std::map<std::string, std::string> m_optionMap;
  std::string m_coreFeature;
  std::vector<const char*> m_mappedOptionList;
  VnfNodeHandle m_node;
};

/// A feature of the core driver's GPD or PPD that no description feature maps (model 1).
class CFeature_GpdPpd : public CFeature {
 public:
  CFeature_GpdPpd(IDeviceModelMgr* manager, CDeviceModelContainer* container, const char* name)
      : CFeature(manager, container, name, kModelCore, 0) {}

  /// 2 for the "InstallableOptions" group, else 1.
  int GetFeatureType() override;
  /// Always 6.
  int GetInputType() override;
};

/// A fact of the running program answered by the feature itself (model key 0); it has no
/// attributes and cannot be set.
class CFeature_System : public CFeature {
 public:
  CFeature_System(IDeviceModelMgr* manager, CDeviceModelContainer* container, const char* name)
      : CFeature(manager, container, name, kModelPlugIn, 0) {}

  HRESULT GetOptionAttribute(const char* option, const char* attribute, DWORD* type,
                             const BYTE** value, DWORD* size) override;
  HRESULT QueryFeatureAttribute(const char* attribute, DWORD* type, const BYTE** value,
                                DWORD* size) override;

 protected:
  HRESULT ReadOption(const char** option) override;
  HRESULT WriteOptionsInDevmode(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                                const PRINT_FEATURE_OPTION* pairs, DWORD count, DWORD* pairsWritten,
                                DWORD* result) override;
  HRESULT WriteOption(const char* option, DWORD* result) override;
};

/// "OSType": the Windows version kind as "Windows2000" .. "Windows10OrLater".
class CFeature_OSType : public CFeature_System {
 public:
  CFeature_OSType(IDeviceModelMgr* manager, CDeviceModelContainer* container)
      : CFeature_System(manager, container, "OSType") {}
  HRESULT LoadOptionNames(const char* const** names, DWORD* count) override;

 protected:
  HRESULT ReadOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char** option) override;
};

/// "CPUType": the native processor architecture as "Intelx86" or "AMD64".
class CFeature_CPUType : public CFeature_System {
 public:
  CFeature_CPUType(IDeviceModelMgr* manager, CDeviceModelContainer* container)
      : CFeature_System(manager, container, "CPUType") {}
  HRESULT LoadOptionNames(const char* const** names, DWORD* count) override;

 protected:
  HRESULT ReadOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char** option) override;
};

/// "PluginType": "UniDrv" under the Unidrv core, else "PScript".
class CFeature_PluginType : public CFeature_System {
 public:
  CFeature_PluginType(IDeviceModelMgr* manager, CDeviceModelContainer* container)
      : CFeature_System(manager, container, "PluginType") {}
  /// The two names, unfiltered and uncached.
  HRESULT GetOptionArray(const char* const** names, DWORD* count, DWORD flags) override;

 protected:
  HRESULT ReadOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char** option) override;
};

}  // namespace Qvpf
