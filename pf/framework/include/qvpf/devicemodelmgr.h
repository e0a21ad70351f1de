// pf/framework/include/qvpf/devicemodelmgr.h - the device-model manager
// The one object through which the code above the framework reads and changes the
// settings of one printer. It owns every feature of the printer by name and routes each
// request to the feature that answers it or, where it holds none, to a device model
// (0 the description model, 1 the core driver's GPD/PPD model, 2 the public-DEVMODE
// model). It also answers description keyword queries as text, saves and loads the
// settings of one kind at a time and prepares a job's settings.
//
// Texts: feature, option and keyword names are narrow UTF-8; "wide" texts are UTF-16.
// Attribute answers are {type, value pointer, size in bytes}: type 1 one byte, 4 a
// 32-bit integer, 5 narrow text, 6 UTF-16 text (sizes include the terminator); the value
// stays owned by the feature or model that answered it.
#pragma once

#include "qvpf/vnf_desc.h"
#include "win/devmode.h"
#include "win/logfont.h"
#include "win/printcore.h"
#include "win/types.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Qvpf {

class CDDAttribute;
class CDeviceDescription_PlugIn;
class CDeviceModel;
class CDeviceModelContainer;
class CFeature;
class CFinalSolutionsInfo;
class CQmbInfo;
class ICstHandler;
struct DmeTable;

/// Current option texts by feature name, as GetOptionSnapshot makes them.
using OptionSnapshot = std::map<std::string, std::string>;

/// Attribute types of the answers.
inline constexpr DWORD kAttrTypeByte = 1;
inline constexpr DWORD kAttrTypeInt = 4;
inline constexpr DWORD kAttrTypeText = 5;
inline constexpr DWORD kAttrTypeWideText = 6;

/// The current store kind of a manager that has loaded nothing yet.
inline constexpr int32_t kNoStoreKind = 10;

class IDeviceModelMgr {
 public:
  virtual ~IDeviceModelMgr() = default;

  // Set-up: the values the next Initialize builds the models on. None is owned.
  virtual void SetCoreHelperPS(IPrintCoreHelperPS* helper) = 0;
  virtual void SetCoreHelperUni(IPrintCoreHelperUni* helper) = 0;
  virtual void SetDeviceDescription(CDeviceDescription_PlugIn* description) = 0;
  virtual void SetPublicDevmode(DEVMODEW* devmode) = 0;
  virtual void SetPrivateDevmode(BYTE* privateDevmode) = 0;
  /// Creates the models and the feature set on the first call; later calls re-point the
  /// models and keep the features. \p unused1 and \p unused2 are ignored.
  virtual HRESULT Initialize(bool uiMode, PVOID unused1 = nullptr, PVOID unused2 = nullptr) = 0;

  // Current options.
  virtual HRESULT GetBinaryValue(const std::string& feature, BYTE* buffer, DWORD* size) = 0;
  /// The feature's current option converted from UTF-8 to UTF-16. \returns S_OK, or
  /// E_FAIL when the option cannot be had or converted.
  virtual HRESULT GetOptionWide(const std::string& feature, std::u16string& value) = 0;
  /// The option as a decimal number (atoi rules); 0 and E_FAIL on failure.
  virtual HRESULT GetOptionInt(const std::string& feature, int32_t& value) = 0;
  /// The option; on failure \p value is emptied and E_FAIL returned.
  virtual HRESULT GetOptionString(const std::string& feature, std::string& value) = 0;
  virtual HRESULT GetOption(const char* feature, const char** option) = 0;
  virtual HRESULT GetOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char* feature,
                                     const char** option) = 0;
  /// The feature of the first pair answers for all pairs.
  virtual HRESULT SetOptionsInDevmode(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                                      const PRINT_FEATURE_OPTION* pairs, DWORD count,
                                      DWORD* pairsWritten, DWORD* result) = 0;
  virtual HRESULT SetBinaryValue(const std::string& feature, const BYTE* data, DWORD size) = 0;
  virtual HRESULT SetOptionWide(const std::string& feature, const std::u16string& option) = 0;
  virtual HRESULT SetOptionInt(const std::string& feature, int32_t value) = 0;
  /// SetOption; any nonzero result (a locked feature's refusal included) becomes E_FAIL.
  virtual HRESULT SetOptionString(const std::string& feature, const std::string& option) = 0;
  virtual HRESULT SetOptionPair(const PRINT_FEATURE_OPTION& pair, DWORD* result = nullptr) = 0;
  /// A locked feature refuses another option with the result 1.
  virtual HRESULT SetOption(const char* feature, const char* option, DWORD* result = nullptr) = 0;
  virtual HRESULT SetOptionInDevmode(DEVMODEW* devmode, DWORD size, const char* feature,
                                     const char* option) = 0;

  // Feature and option lists.
  virtual HRESULT GetFeatureNames(std::vector<std::string>& names) = 0;
  virtual HRESULT GetFeatureNames(std::list<std::string>& names) = 0;
  /// The listed features: the description's, then the core-only ones. Count 0 before the
  /// first Initialize. E_INVALIDARG for a null output.
  virtual HRESULT GetFeatureArray(const char* const** names, DWORD* count) = 0;
  virtual HRESULT GetOptionNames(const std::string& feature, std::vector<std::string>& names,
                                 DWORD flags = 0) = 0;
  virtual HRESULT GetOptionNames(const std::string& feature, std::list<std::string>& names,
                                 DWORD flags = 0) = 0;
  virtual HRESULT GetOptionArray(const char* feature, const char* const** options, DWORD* count,
                                 DWORD flags = 0) = 0;

  // Description keywords and attributes.
  /// A text keyword's value with a leading "@" macro resolved; E_INVALIDARG for a value
  /// that is not text.
  virtual HRESULT GetKeywordString(const std::string& keyword, std::string& value) = 0;
  /// Asked of the description, core and public models in this order.
  virtual HRESULT GetKeywordValue(const char* keyword, DWORD* type, const BYTE** value,
                                  DWORD* size) = 0;
  virtual HRESULT OpenKeywordAttribute(const char* keyword, CDDAttribute* attribute) = 0;
  virtual HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                         std::vector<std::string>& values) = 0;
  virtual HRESULT GetFeatureAttribute(const char* feature, const char* keyword, DWORD* type,
                                      const BYTE** value, DWORD* size) = 0;
  virtual HRESULT GetOptionKeywordValue(const std::string& feature, const std::string& option,
                                        const std::string& keyword,
                                        std::vector<std::string>& values) = 0;
  virtual HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                                     DWORD* type, const BYTE** value, DWORD* size) = 0;
  /// 2 printer property, 1 document property, 0 for a feature not held.
  virtual int32_t GetFeatureType(const std::string& feature) = 0;
  virtual int32_t GetFeatureType(const char* feature) = 0;
  /// The property-sheet option type; 11 for a feature not held.
  virtual int32_t GetInputType(const std::string& feature) = 0;
  virtual int32_t GetInputType(const char* feature) = 0;
  /// The option's position in the option list; the list's count when it is absent; 0 for
  /// a feature not held or an empty list.
  virtual int32_t HasOption(const std::string& feature, const std::string& option) = 0;
  virtual int32_t HasOption(const char* feature, const char* option) = 0;
  virtual bool GetFeatureDisplayName(const std::string& feature, std::u16string& name) = 0;
  virtual HRESULT GetFeatureDisplayName(const char* feature, const WCHAR** name) = 0;
  virtual bool GetOptionDisplayName(const std::string& feature, const std::string& option,
                                    std::u16string& name) = 0;
  virtual HRESULT GetOptionDisplayName(const char* feature, const char* option,
                                       const WCHAR** name) = 0;

  // Snapshots and stores.
  /// Every listed feature whose option can be read.
  virtual std::unique_ptr<OptionSnapshot> GetOptionSnapshot() = 0;
  /// Sets each entry that differs from the current option (and "SpecifyZoomValue" always).
  virtual void ApplyOptionSnapshot(const OptionSnapshot& snapshot) = 0;
  /// Writes the settings of \p kind to \p target (the printer handle).
  virtual HRESULT SaveSettingsOfKind(HANDLE target, int32_t kind) = 0;
  /// Reads the settings of \p kind from \p target, then resets and re-applies defaults.
  virtual void LoadSettingsOfKind(HANDLE target, int32_t kind, bool markChanged,
                                  bool forceReset) = 0;
  virtual void SetPrinterHandle(HANDLE printer) = 0;
  virtual HANDLE GetPrinterHandle() = 0;
  virtual CDeviceDescription_PlugIn* GetDeviceDescription() = 0;
  virtual bool IsSettingsChanged() = 0;

  // Fonts.
  virtual HRESULT GetFontSubstitution(const WCHAR* trueTypeFont, const WCHAR** deviceFont) = 0;
  virtual HRESULT SetFontSubstitution(const WCHAR* trueTypeFont, const WCHAR* deviceFont) = 0;
  virtual DEVMODEW* GetPublicDevmode() = 0;
  virtual HRESULT GetDeviceFontNames(std::vector<std::string>& names) = 0;
  /// The "*rcNameID:" strings of the font's "*SubstFont:" block.
  virtual HRESULT GetSubstituteFontIds(const std::string& font,
                                       std::vector<std::u16string>& names) = 0;
  virtual HRESULT GetDeviceFontKeywordValue(const std::string& font, const std::string& keyword,
                                            std::vector<std::string>& values) = 0;
  virtual HRESULT GetDeviceFontAttribute(const char* font, const char* keyword, DWORD* type,
                                         const BYTE** value, DWORD* size) = 0;

  // State.
  virtual int32_t GetCurrentStoreKind() = 0;
  virtual bool IsUIMode() = 0;
  virtual bool IsDevmodeEmulationEnabled() = 0;
  virtual CQmbInfo* GetQmbInfo() = 0;
  virtual bool IsDriverCustomized() = 0;
};

/// The limits of a custom page, in micrometres, asked of \p manager: "*MaxValue:" and
/// "*MinValue:" of "CustomPageLength", then of "CustomPageWidth" (GetFeatureKeywordValue,
/// first text, atoi), each times 100. \returns false at the first value that cannot be
/// read; outputs written before it keep their (unmultiplied) values.
bool GetCustomPageLimits(IDeviceModelMgr* manager, int32_t* widthMax, int32_t* widthMin,
                         int32_t* lengthMax, int32_t* lengthMin);

/// The manager. Construct, hand it the set-up values, Initialize, use, destroy: the
/// features are deleted before the models they refer to.
class CDeviceModelMgr : public IDeviceModelMgr {
 public:
  CDeviceModelMgr();
  ~CDeviceModelMgr() override;
  CDeviceModelMgr(const CDeviceModelMgr&) = delete;
  CDeviceModelMgr& operator=(const CDeviceModelMgr&) = delete;

  void SetCoreHelperPS(IPrintCoreHelperPS* helper) override;
  void SetCoreHelperUni(IPrintCoreHelperUni* helper) override;
  void SetDeviceDescription(CDeviceDescription_PlugIn* description) override;
  void SetPublicDevmode(DEVMODEW* devmode) override;
  void SetPrivateDevmode(BYTE* privateDevmode) override;
  HRESULT Initialize(bool uiMode, PVOID unused1 = nullptr, PVOID unused2 = nullptr) override;
  HRESULT GetBinaryValue(const std::string& feature, BYTE* buffer, DWORD* size) override;
  HRESULT GetOptionWide(const std::string& feature, std::u16string& value) override;
  HRESULT GetOptionInt(const std::string& feature, int32_t& value) override;
  HRESULT GetOptionString(const std::string& feature, std::string& value) override;
  HRESULT GetOption(const char* feature, const char** option) override;
  HRESULT GetOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char* feature,
                             const char** option) override;
  HRESULT SetOptionsInDevmode(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                              const PRINT_FEATURE_OPTION* pairs, DWORD count, DWORD* pairsWritten,
                              DWORD* result) override;
  HRESULT SetBinaryValue(const std::string& feature, const BYTE* data, DWORD size) override;
  HRESULT SetOptionWide(const std::string& feature, const std::u16string& option) override;
  HRESULT SetOptionInt(const std::string& feature, int32_t value) override;
  HRESULT SetOptionString(const std::string& feature, const std::string& option) override;
  HRESULT SetOptionPair(const PRINT_FEATURE_OPTION& pair, DWORD* result = nullptr) override;
  HRESULT SetOption(const char* feature, const char* option, DWORD* result = nullptr) override;
  HRESULT SetOptionInDevmode(DEVMODEW* devmode, DWORD size, const char* feature,
                             const char* option) override;
  HRESULT GetFeatureNames(std::vector<std::string>& names) override;
  HRESULT GetFeatureNames(std::list<std::string>& names) override;
  HRESULT GetFeatureArray(const char* const** names, DWORD* count) override;
  HRESULT GetOptionNames(const std::string& feature, std::vector<std::string>& names,
                         DWORD flags = 0) override;
  HRESULT GetOptionNames(const std::string& feature, std::list<std::string>& names,
                         DWORD flags = 0) override;
  HRESULT GetOptionArray(const char* feature, const char* const** options, DWORD* count,
                         DWORD flags = 0) override;
  HRESULT GetKeywordString(const std::string& keyword, std::string& value) override;
  HRESULT GetKeywordValue(const char* keyword, DWORD* type, const BYTE** value,
                          DWORD* size) override;
  HRESULT OpenKeywordAttribute(const char* keyword, CDDAttribute* attribute) override;
  HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                 std::vector<std::string>& values) override;
  HRESULT GetFeatureAttribute(const char* feature, const char* keyword, DWORD* type,
                              const BYTE** value, DWORD* size) override;
  HRESULT GetOptionKeywordValue(const std::string& feature, const std::string& option,
                                const std::string& keyword,
                                std::vector<std::string>& values) override;
  HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                             DWORD* type, const BYTE** value, DWORD* size) override;
  int32_t GetFeatureType(const std::string& feature) override;
  int32_t GetFeatureType(const char* feature) override;
  int32_t GetInputType(const std::string& feature) override;
  int32_t GetInputType(const char* feature) override;
  int32_t HasOption(const std::string& feature, const std::string& option) override;
  int32_t HasOption(const char* feature, const char* option) override;
  bool GetFeatureDisplayName(const std::string& feature, std::u16string& name) override;
  HRESULT GetFeatureDisplayName(const char* feature, const WCHAR** name) override;
  bool GetOptionDisplayName(const std::string& feature, const std::string& option,
                            std::u16string& name) override;
  HRESULT GetOptionDisplayName(const char* feature, const char* option,
                               const WCHAR** name) override;
  std::unique_ptr<OptionSnapshot> GetOptionSnapshot() override;
  void ApplyOptionSnapshot(const OptionSnapshot& snapshot) override;
  HRESULT SaveSettingsOfKind(HANDLE target, int32_t kind) override;
  void LoadSettingsOfKind(HANDLE target, int32_t kind, bool markChanged, bool forceReset) override;
  void SetPrinterHandle(HANDLE printer) override;
  HANDLE GetPrinterHandle() override;
  CDeviceDescription_PlugIn* GetDeviceDescription() override;
  bool IsSettingsChanged() override;
  HRESULT GetFontSubstitution(const WCHAR* trueTypeFont, const WCHAR** deviceFont) override;
  HRESULT SetFontSubstitution(const WCHAR* trueTypeFont, const WCHAR* deviceFont) override;
  DEVMODEW* GetPublicDevmode() override;
  HRESULT GetDeviceFontNames(std::vector<std::string>& names) override;
  HRESULT GetSubstituteFontIds(const std::string& font,
                               std::vector<std::u16string>& names) override;
  HRESULT GetDeviceFontKeywordValue(const std::string& font, const std::string& keyword,
                                    std::vector<std::string>& values) override;
  HRESULT GetDeviceFontAttribute(const char* font, const char* keyword, DWORD* type,
                                 const BYTE** value, DWORD* size) override;
  int32_t GetCurrentStoreKind() override;
  bool IsUIMode() override;
  /// False for "DevmodeEmulation" "Off" and without a table; else the table's
  /// form-database mode is 1.
  bool IsDevmodeEmulationEnabled() override;
  CQmbInfo* GetQmbInfo() override;
  bool IsDriverCustomized() override;

  // The manager's own operations.
  /// Re-points the models of an initialised manager; E_FAIL before the first Initialize.
  virtual HRESULT Reinitialize(bool uiMode);
  /// Hands the public and private DEVMODEs, printer and description set now to the models;
  /// E_FAIL when there are no models yet.
  virtual HRESULT RebindModels(bool uiMode);
  /// Takes \p other's constraint handler (its own, if any, is deleted) and points the
  /// handler at this manager; \p other forgets it. False when \p other holds none.
  virtual bool TakeConstraintHandler(CDeviceModelMgr& other);
  virtual DmeTable* GetDevmodeEmulationTable();
  virtual IPrintCoreHelperPS* GetCoreHelperPS();
  virtual IPrintCoreHelperUni* GetCoreHelperUni();

  // Item operations of the DEVMODE-mapped manager; placeholders here.
  virtual HRESULT SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t value);
  virtual HRESULT GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item, int32_t* value);
  virtual HRESULT SetItemText(DEVMODEW* devmode, DWORD size, uint16_t item, const char* text,
                              DWORD length);
  virtual HRESULT GetItemTextPointer(DEVMODEW* devmode, DWORD size, uint16_t item,
                                     const WCHAR** text);
  /// \p buffer takes the item's text as ANSI.
  virtual HRESULT GetItemText(DEVMODEW* devmode, DWORD size, uint16_t item, char* buffer,
                              DWORD* length);
  virtual HRESULT SetItemFontWide(uint16_t item, LOGFONTW font);
  virtual HRESULT SetItemFont(uint16_t item, LOGFONTA font);
  virtual HRESULT GetItemFontWide(uint16_t item, LOGFONTW* font);
  virtual HRESULT GetItemFont(uint16_t item, LOGFONTA* font);
  virtual void GetItemIds(std::vector<uint16_t>& ids);
  virtual int32_t GetItemType(uint16_t item, int32_t* type);
  virtual bool GetAllowedValues(uint16_t item, std::vector<int32_t>& values);

  /// Loads the pop-up settings and runs the job checks and the "Printing:START" changes.
  virtual bool PrepareJobSettings();
  /// Makes the constraint handler when needed and refreshes its constrained features.
  virtual bool UpdateConstrainedFeatures();
  /// False when the constraint handler dims or hides the feature.
  virtual bool IsFeatureSelectable(const char* feature);
  virtual void SetMergedPaperSize(uint16_t paperSize, uint32_t paperSizeSet);
  virtual void GetMergedPaperSize(uint16_t* paperSize, uint32_t* paperSizeSet);
  /// Nonzero stops PrepareJobSettings; 0 here.
  virtual int32_t CheckJobVeto();
  virtual bool CheckPerfectBinding(CFinalSolutionsInfo& solutions);
  virtual bool ApplyFinalSolutions(CFinalSolutionsInfo& solutions);
  virtual void SetCurrentStoreKind(int32_t kind);
  /// A text "@..." becomes the first option its constraint macro yields; false when the
  /// macro cannot be evaluated. Other texts stay.
  virtual bool ResolveMacroText(std::string& text);
  virtual void AddPublicModelFeatures();
  virtual void ResetFeaturesAfterLoad(int32_t kind, bool force);
  virtual void FinishLoad(int32_t kind, bool force);
  virtual void ApplyCustomizedDefaultsToAll();
  virtual void ApplyCustomizedDefaultsToTemporary();
  virtual void ApplyCustomizedDefault(const std::string& feature);
  virtual void SetFeatureToDefault(const char* feature);

  /// The held feature of that exact name, or null.
  CFeature* FindFeature(const char* name);
  /// The device models, for the features the manager builds.
  CDeviceModelContainer* GetDeviceModels() { return m_models.get(); }
  /// The free GetCustomPageLimits over this manager.
  bool GetCustomPageLimits(int32_t* widthMax, int32_t* widthMin, int32_t* lengthMax,
                           int32_t* lengthMin);

  // The feature set, built by the first Initialize.
  bool BuildFeatureSet();
  /// Drops the nodes whose keyword map names no core feature; lists the kept names and
  /// the core names they map.
  bool CollectMappedFeatures(CDeviceModel* descriptionModel, std::vector<VnfNodeHandle>& nodes,
                             std::vector<std::string>& mappedCoreNames,
                             const char* const* coreNames, DWORD coreCount);
  bool CollectCoreOnlyNames(const std::vector<std::string>& mappedCoreNames,
                            const char* const* coreNames, DWORD coreCount);
  /// The factory: one feature per node, its class chosen by the node's name.
  bool CreateDescriptionFeatures(const std::vector<VnfNodeHandle>& nodes);
  bool AddCoreOnlyFeatures();
  /// Registers \p feature under \p name unless the name is held; the first one wins.
  /// \returns false, and deletes \p feature, when the name was held or \p feature is null.
  bool RegisterFeature(const std::string& name, CFeature* feature);

 protected:
  /// A manager over \p models (the container of a derived manager or a test's); the
  /// default constructor makes a plain container.
  explicit CDeviceModelMgr(std::unique_ptr<CDeviceModelContainer> models);

 private:
  CDeviceModel* Model(int32_t key);
  /// The core model when unheld names may reach it: PostScript core, initialised.
  CDeviceModel* CoreForUnheldOptions();
  void RepointModels();
  /// Appends the feature's option names (GetOptionArray) to \p names.
  template <class Names>
  HRESULT AppendOptionNames(const std::string& feature, Names& names, DWORD flags);
  /// The description the process's singleton holds for the printer; null when it cannot
  /// be loaded.
  CDeviceDescription_PlugIn* PrinterDescription();
  /// Makes the constraint handler over \p description when there is none.
  bool EnsureCstHandler(CDeviceDescription_PlugIn* description);
  void ApplyPerfectBindingDefaults(CDeviceDescription_PlugIn* description);

  int32_t m_storeKind = kNoStoreKind;
  HANDLE m_printer = nullptr;
  bool m_changed = false;
  DEVMODEW* m_publicDevmode = nullptr;
  IPrintCoreHelperPS* m_coreHelperPS = nullptr;
  IPrintCoreHelperUni* m_coreHelperUni = nullptr;
  CDeviceDescription_PlugIn* m_description = nullptr;
  BYTE* m_privateDevmode = nullptr;
  std::unique_ptr<CDeviceModelContainer> m_models;
  std::unordered_map<std::string, CFeature*> m_features;
  std::vector<const char*> m_featureNames;
  std::vector<std::string> m_coreOnlyNames;
  int32_t m_coreOnlyStart = 0;
  ICstHandler* m_cstHandler = nullptr;
  uint16_t m_mergedPaperSize = 0;
  uint32_t m_mergedPaperSizeFlag = 0;
  CQmbInfo* m_qmbInfo = nullptr;
  DmeTable* m_dmeTable = nullptr;
  bool m_uiMode = false;
  bool m_initialized = false;
  bool m_driverCustomized = false;
};

}  // namespace Qvpf
