// pf/framework/include/qvpf/datamgr.h - the settings facade
// IDataMgr is the one interface through which the screens, document events, the settings
// interface and the job-ticket code read and change settings, run constraint checks, read
// the sheet layout and load UI strings. CDataMgr holds, and owns none of, the device-model
// manager, the constraint handler, the layout handler, the resource handler and the core
// driver's UI interface with its object; nearly every operation forwards to one of them,
// always through the getters, so a subclass that overrides a getter redirects them. Its
// own logic: "UsedPSMemory" goes to the PostScript core UI as "%PSMemory"; a choice runs
// through the constraint engine and its action; picture keywords may name a constraint
// macro; strings come from the description's libraries.
#pragma once

#include "qvpf/devicemodelmgr.h"
#include "win/devmode.h"
#include "win/printcore.h"
#include "win/types.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

class CCstFeaturesInfo;
class CCstMessageCreator;
class CCstOptionsInfo;
class CDDAttribute;
class CDeviceDescription_PlugIn;
class CFinalSolutionsInfo;
class CWhyCstInfo;
class ICstHandler;
class ILayoutHandler;
class IResourceHandler;

class IDataMgr {
 public:
  virtual ~IDataMgr() = default;

  // Wiring.
  virtual void SetDeviceModelMgr(IDeviceModelMgr* manager) = 0;
  virtual void SetLayoutHandler(ILayoutHandler* layout) = 0;
  virtual void SetCstHandler(ICstHandler* handler) = 0;
  virtual void SetResourceHandler(IResourceHandler* resources) = 0;
  virtual void SetCoreHelperPS(IPrintCoreHelperPS* helper) = 0;
  /// The core UI and the object of its sheet; used only for "UsedPSMemory".
  virtual void SetCoreUI(IPrintCoreUI2* coreUI, OEMUIOBJ* object) = 0;
  virtual void SetCoreHelperUni(IPrintCoreHelperUni* helper) = 0;
  virtual void SetDeviceDescription(CDeviceDescription_PlugIn* description) = 0;
  virtual void SetPublicDevmode(DEVMODEW* devmode) = 0;
  virtual void SetPrivateDevmode(BYTE* privateDevmode) = 0;

  // Settings.
  virtual HRESULT GetBinaryValue(const std::string& feature, BYTE* buffer, DWORD* size) = 0;
  virtual HRESULT GetOptionWide(const std::string& feature, std::u16string& value) = 0;
  virtual HRESULT GetOptionInt(const std::string& feature, int32_t& value) = 0;
  /// The feature's current option; E_FAIL with \p option emptied on failure.
  virtual HRESULT GetOptionString(const std::string& feature, std::string& option) = 0;
  virtual HRESULT GetDevmodeOption(const DEVMODEW* devmode, DWORD size, const char* feature,
                                   const char** option) = 0;
  /// A first pair of "UsedPSMemory" goes alone to the core UI; else all pairs to the manager.
  virtual HRESULT SetDevmodeOptions(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                                    const PRINT_FEATURE_OPTION* pairs, DWORD count,
                                    DWORD* pairsWritten, DWORD* result) = 0;
  virtual HRESULT SetBinaryValue(const std::string& feature, const BYTE* data, DWORD size) = 0;
  virtual HRESULT SetOptionWide(const std::string& feature, const std::u16string& option) = 0;
  virtual HRESULT SetOptionInt(const std::string& feature, int32_t value) = 0;
  /// "UsedPSMemory" (exact name) goes to the core UI, every other feature to the manager.
  virtual HRESULT SetOptionString(const std::string& feature, const std::string& option) = 0;
  virtual HRESULT SetOptionPair(const PRINT_FEATURE_OPTION& pair, DWORD* result = nullptr) = 0;
  virtual HRESULT SetOption(const char* feature, const char* option, DWORD* result = nullptr) = 0;

  // Choices through the constraint engine. \returns true when the choice was applied.
  /// The option number as decimal text, messages in the string libraries over \p owner.
  virtual bool SelectOption(const std::string& feature, int32_t option, ICstHandler* handler,
                            HWND owner) = 0;
  virtual bool SelectOption(const std::string& feature, int32_t option, ICstHandler* handler,
                            CCstMessageCreator* creator) = 0;
  virtual bool SelectOption(const std::string& feature, const std::string& option,
                            ICstHandler* handler, HWND owner) = 0;
  /// The action \p handler gives the choice, applied with \p creator's messages.
  virtual bool ApplyConstraintAction(const char* feature, const char* option, ICstHandler* handler,
                                     CCstMessageCreator* creator) = 0;
  /// The same without any message.
  virtual bool ApplyConstraintActionSilently(const char* feature, const char* option,
                                             ICstHandler* handler) = 0;

  // Features, options and description keywords.
  virtual HRESULT GetFeatureNames(std::list<std::string>& names) = 0;
  virtual HRESULT GetFeatureNames(std::vector<std::string>& names) = 0;
  virtual HRESULT GetFeatureArray(const char* const** names, DWORD* count) = 0;
  virtual HRESULT GetOptionNames(const std::string& feature, std::list<std::string>& names,
                                 DWORD flags = 0) = 0;
  virtual HRESULT GetOptionNames(const std::string& feature, std::vector<std::string>& names,
                                 DWORD flags = 0) = 0;
  /// A description keyword's text; on failure \p value stays as it was.
  virtual HRESULT GetKeywordString(const std::string& keyword, std::string& value) = 0;
  virtual HRESULT GetKeywordValue(const char* keyword, DWORD* type, const BYTE** value,
                                  DWORD* size) = 0;
  virtual HRESULT GetDescriptionKeywordValue(const char* keyword, CDDAttribute* attribute) = 0;
  /// "*Bitmap:" and "*Bitmap2:" answer {library, picture} with a macro picture resolved.
  virtual HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                         std::vector<std::string>& values) = 0;
  virtual HRESULT GetFeatureAttribute(const char* feature, const char* keyword, DWORD* type,
                                      const BYTE** value, DWORD* size) = 0;
  /// "*Bitmap:", "*Bitmap2:" and "*Icon:" answer {name, picture} with a macro resolved.
  virtual HRESULT GetOptionKeywordValue(const std::string& feature, const std::string& option,
                                        const std::string& keyword,
                                        std::vector<std::string>& values) = 0;
  virtual HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                                     DWORD* type, const BYTE** value, DWORD* size) = 0;
  virtual int32_t GetFeatureType(const std::string& feature) = 0;
  virtual int32_t GetFeatureType(const char* feature) = 0;
  virtual int32_t GetInputType(const std::string& feature) = 0;
  virtual int32_t GetInputType(const char* feature) = 0;
  virtual int32_t HasOption(const std::string& feature, const std::string& option) = 0;
  virtual int32_t HasOption(const char* feature, const char* option) = 0;
  virtual bool GetFeatureDisplayName(const std::string& feature, std::u16string& name) = 0;
  virtual HRESULT GetFeatureDisplayName(const char* feature, const WCHAR** name) = 0;
  virtual bool GetOptionDisplayName(const std::string& feature, const std::string& option,
                                    std::u16string& name) = 0;
  virtual HRESULT GetOptionDisplayName(const char* feature, const char* option,
                                       const WCHAR** name) = 0;

  // Snapshots, stores and the printer.
  virtual std::unique_ptr<OptionSnapshot> GetOptionSnapshot() = 0;
  virtual void ApplyOptionSnapshot(const OptionSnapshot& snapshot) = 0;
  virtual HRESULT SaveSettingsOfKind(HANDLE target, int32_t kind) = 0;
  virtual void LoadSettingsOfKind(HANDLE target, int32_t kind, bool markChanged,
                                  bool forceReset) = 0;
  virtual void SetPrinterHandle(HANDLE printer) = 0;
  virtual HANDLE GetPrinterHandle() = 0;
  virtual bool HasSavedChanges() = 0;

  // Fonts.
  virtual HRESULT GetFontSubstitution(const WCHAR* trueTypeFont, const WCHAR** deviceFont) = 0;
  virtual HRESULT SetFontSubstitution(const WCHAR* trueTypeFont, const WCHAR* deviceFont) = 0;
  virtual DEVMODEW* GetPublicDevmode() = 0;
  virtual HRESULT GetDeviceFontNames(std::vector<std::string>& names) = 0;
  virtual HRESULT GetDeviceFontSubstitute(const std::string& font,
                                          std::vector<std::u16string>& names) = 0;
  virtual HRESULT GetDeviceFontAttribute(const std::string& font, const std::string& keyword,
                                         std::vector<std::string>& values) = 0;
  virtual HRESULT GetDeviceFontAttribute(const char* font, const char* keyword, DWORD* type,
                                         const BYTE** value, DWORD* size) = 0;

  // The sheet layout.
  virtual bool GetLayoutResourceDlls(std::list<std::string>& libraries) = 0;
  /// The comma-separated library list of \p kind ("String" or "Layout").
  virtual bool GetResourceDllNames(const std::u16string& kind, std::u16string& libraries) = 0;
  virtual bool EnumTopLevels(const std::string& sheetKind, std::list<std::string>& names) = 0;
  virtual bool EnumTabs(const std::string& sheetKind, std::list<std::string>& names) = 0;
  /// The element's hierarchy; \p sort 0 keeps the building order.
  virtual bool EnumLayoutSorted(const std::string& name, std::list<std::string>& names,
                                int sort) = 0;
  virtual bool EnumLayout(const std::string& name, std::list<std::string>& names,
                          bool documentOrder) = 0;
  virtual bool GetResource(const std::string& name, const std::string& attribute,
                           std::u16string& libraries, uint32_t& id) = 0;
  virtual bool GetFeature(const std::string& name, std::string& feature) = 0;
  virtual bool GetLayoutFeatures(const std::string& name, std::vector<std::string>& features) = 0;
  virtual int32_t GetLayoutTypeID(const std::string& name) = 0;
  virtual std::string GetLayoutAttrID(std::string& text, const std::string& keyword,
                                      const std::string& name) = 0;
  virtual int32_t GetLayoutLevel(const std::string& name) = 0;

  // Constraint questions of the facade's own handler.
  virtual bool GetConstrainedFeatures(UINT_PTR a, DWORD b, CCstFeaturesInfo& info) = 0;
  virtual bool GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                                     CCstOptionsInfo& info) = 0;
  /// The choice against the forced, then the normal rules; the model refreshed after.
  virtual bool CheckOptionRefreshing(UINT_PTR a, DWORD b, const char* feature, const char* option,
                                     CWhyCstInfo& why) = 0;
  virtual bool CheckOptionCollecting(UINT_PTR a, DWORD b, const char* feature, const char* option,
                                     CWhyCstInfo& why) = 0;
  /// The changes the choice leads to, locked settings kept. \returns whether it survives.
  virtual bool RunConstraintPass(UINT_PTR a, DWORD b, const char* feature, const char* option,
                                 CFinalSolutionsInfo& solutions) = 0;
  virtual void UpdateConstraintState() = 0;
  virtual int32_t GetConstraintState(const char* feature) = 0;
  virtual bool EvaluateMacro(const char* macro, const char* argument,
                             std::vector<std::string>& results) = 0;

  // Resources.
  virtual HMODULE FindResourceModule(const std::u16string& libraries, int id, LPCWSTR type) = 0;
  virtual void SetResourceFolder(const std::u16string& folder) = 0;
  /// String \p id of the description's default string libraries.
  virtual bool LoadString(UINT id, std::u16string& text) = 0;
  virtual bool LoadString(CDeviceDescription_PlugIn* context, UINT id, std::u16string& text) = 0;
  virtual bool LoadString(const std::u16string& libraries, int id, std::u16string& text) = 0;

  virtual IDeviceModelMgr* GetDeviceModelMgr() = 0;
  virtual ICstHandler* GetCstHandler() = 0;
  virtual ILayoutHandler* GetLayoutHandler() = 0;
  virtual IResourceHandler* GetResourceHandler() = 0;
};

class CDataMgr : public IDataMgr {
 public:
  CDataMgr() = default;
  ~CDataMgr() override = default;

  void SetDeviceModelMgr(IDeviceModelMgr* manager) override { m_manager = manager; }
  void SetLayoutHandler(ILayoutHandler* layout) override { m_layout = layout; }
  void SetCstHandler(ICstHandler* handler) override { m_cst = handler; }
  void SetResourceHandler(IResourceHandler* resources) override { m_resources = resources; }
  void SetCoreHelperPS(IPrintCoreHelperPS* helper) override;
  void SetCoreUI(IPrintCoreUI2* coreUI, OEMUIOBJ* object) override {
    m_coreUI = coreUI;
    m_coreUIObject = object;
  }
  void SetCoreHelperUni(IPrintCoreHelperUni* helper) override;
  void SetDeviceDescription(CDeviceDescription_PlugIn* description) override;
  void SetPublicDevmode(DEVMODEW* devmode) override;
  void SetPrivateDevmode(BYTE* privateDevmode) override;

  HRESULT GetBinaryValue(const std::string& feature, BYTE* buffer, DWORD* size) override;
  HRESULT GetOptionWide(const std::string& feature, std::u16string& value) override;
  HRESULT GetOptionInt(const std::string& feature, int32_t& value) override;
  HRESULT GetOptionString(const std::string& feature, std::string& option) override;
  HRESULT GetDevmodeOption(const DEVMODEW* devmode, DWORD size, const char* feature,
                           const char** option) override;
  HRESULT SetDevmodeOptions(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                            const PRINT_FEATURE_OPTION* pairs, DWORD count, DWORD* pairsWritten,
                            DWORD* result) override;
  HRESULT SetBinaryValue(const std::string& feature, const BYTE* data, DWORD size) override;
  HRESULT SetOptionWide(const std::string& feature, const std::u16string& option) override;
  HRESULT SetOptionInt(const std::string& feature, int32_t value) override;
  HRESULT SetOptionString(const std::string& feature, const std::string& option) override;
  HRESULT SetOptionPair(const PRINT_FEATURE_OPTION& pair, DWORD* result = nullptr) override;
  HRESULT SetOption(const char* feature, const char* option, DWORD* result = nullptr) override;

  bool SelectOption(const std::string& feature, int32_t option, ICstHandler* handler,
                    HWND owner) override;
  bool SelectOption(const std::string& feature, int32_t option, ICstHandler* handler,
                    CCstMessageCreator* creator) override;
  bool SelectOption(const std::string& feature, const std::string& option, ICstHandler* handler,
                    HWND owner) override;
  bool ApplyConstraintAction(const char* feature, const char* option, ICstHandler* handler,
                             CCstMessageCreator* creator) override;
  bool ApplyConstraintActionSilently(const char* feature, const char* option,
                                     ICstHandler* handler) override;

  HRESULT GetFeatureNames(std::list<std::string>& names) override;
  HRESULT GetFeatureNames(std::vector<std::string>& names) override;
  HRESULT GetFeatureArray(const char* const** names, DWORD* count) override;
  HRESULT GetOptionNames(const std::string& feature, std::list<std::string>& names,
                         DWORD flags = 0) override;
  HRESULT GetOptionNames(const std::string& feature, std::vector<std::string>& names,
                         DWORD flags = 0) override;
  HRESULT GetKeywordString(const std::string& keyword, std::string& value) override;
  HRESULT GetKeywordValue(const char* keyword, DWORD* type, const BYTE** value,
                          DWORD* size) override;
  HRESULT GetDescriptionKeywordValue(const char* keyword, CDDAttribute* attribute) override;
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
  bool HasSavedChanges() override;

  HRESULT GetFontSubstitution(const WCHAR* trueTypeFont, const WCHAR** deviceFont) override;
  HRESULT SetFontSubstitution(const WCHAR* trueTypeFont, const WCHAR* deviceFont) override;
  DEVMODEW* GetPublicDevmode() override;
  HRESULT GetDeviceFontNames(std::vector<std::string>& names) override;
  HRESULT GetDeviceFontSubstitute(const std::string& font,
                                  std::vector<std::u16string>& names) override;
  HRESULT GetDeviceFontAttribute(const std::string& font, const std::string& keyword,
                                 std::vector<std::string>& values) override;
  HRESULT GetDeviceFontAttribute(const char* font, const char* keyword, DWORD* type,
                                 const BYTE** value, DWORD* size) override;

  bool GetLayoutResourceDlls(std::list<std::string>& libraries) override;
  bool GetResourceDllNames(const std::u16string& kind, std::u16string& libraries) override;
  bool EnumTopLevels(const std::string& sheetKind, std::list<std::string>& names) override;
  bool EnumTabs(const std::string& sheetKind, std::list<std::string>& names) override;
  bool EnumLayoutSorted(const std::string& name, std::list<std::string>& names, int sort) override;
  bool EnumLayout(const std::string& name, std::list<std::string>& names,
                  bool documentOrder) override;
  bool GetResource(const std::string& name, const std::string& attribute, std::u16string& libraries,
                   uint32_t& id) override;
  bool GetFeature(const std::string& name, std::string& feature) override;
  bool GetLayoutFeatures(const std::string& name, std::vector<std::string>& features) override;
  int32_t GetLayoutTypeID(const std::string& name) override;
  std::string GetLayoutAttrID(std::string& text, const std::string& keyword,
                              const std::string& name) override;
  int32_t GetLayoutLevel(const std::string& name) override;

  bool GetConstrainedFeatures(UINT_PTR a, DWORD b, CCstFeaturesInfo& info) override;
  bool GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                             CCstOptionsInfo& info) override;
  bool CheckOptionRefreshing(UINT_PTR a, DWORD b, const char* feature, const char* option,
                             CWhyCstInfo& why) override;
  bool CheckOptionCollecting(UINT_PTR a, DWORD b, const char* feature, const char* option,
                             CWhyCstInfo& why) override;
  bool RunConstraintPass(UINT_PTR a, DWORD b, const char* feature, const char* option,
                         CFinalSolutionsInfo& solutions) override;
  void UpdateConstraintState() override;
  int32_t GetConstraintState(const char* feature) override;
  bool EvaluateMacro(const char* macro, const char* argument,
                     std::vector<std::string>& results) override;

  HMODULE FindResourceModule(const std::u16string& libraries, int id, LPCWSTR type) override;
  void SetResourceFolder(const std::u16string& folder) override;
  bool LoadString(UINT id, std::u16string& text) override;
  bool LoadString(CDeviceDescription_PlugIn* context, UINT id, std::u16string& text) override;
  bool LoadString(const std::u16string& libraries, int id, std::u16string& text) override;

  IDeviceModelMgr* GetDeviceModelMgr() override { return m_manager; }
  ICstHandler* GetCstHandler() override { return m_cst; }
  ILayoutHandler* GetLayoutHandler() override { return m_layout; }
  IResourceHandler* GetResourceHandler() override { return m_resources; }

  /// The feature's picture {library, name}; a second text "@..." is replaced by the first
  /// text its macro yields. Fewer than two texts, or a macro without result, stay as read.
  virtual HRESULT GetFeatureBitmap(const std::string& feature, const std::string& keyword,
                                   std::vector<std::string>& values);
  /// The option's one picture text split at its first "=" into {name, value} (without "="
  /// both are the whole text), a value "@..." resolved as a macro. E_FAIL, nothing added,
  /// for a value that is not exactly one text.
  virtual HRESULT GetOptionBitmap(const std::string& feature, const std::string& option,
                                  const std::string& keyword, std::vector<std::string>& values);
  /// Hands the core UI the option list "%PSMemory\0<value>\0\0" in a 64-byte buffer, flag
  /// SETOPTIONS_FLAG_KEEP_CONFLICT. \returns the core's HRESULT; E_INVALIDARG, without a
  /// call, for a value longer than 52 characters; E_FAIL without a core UI.
  virtual HRESULT SetPSMemory(const std::string& value, DWORD* result);

 private:
  IDeviceModelMgr* m_manager = nullptr;
  ICstHandler* m_cst = nullptr;
  ILayoutHandler* m_layout = nullptr;
  IResourceHandler* m_resources = nullptr;
  IPrintCoreUI2* m_coreUI = nullptr;
  OEMUIOBJ* m_coreUIObject = nullptr;
};

}  // namespace Qvpf
