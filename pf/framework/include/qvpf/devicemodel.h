// pf/framework/include/qvpf/devicemodel.h - device models and their container
// A device model is one source of features and option values. Three kinds live side by
// side for one printer, each under a fixed key of CDeviceModelContainer: 0 the
// description's model (CDeviceModel_PlugIn, devicemodel_plugin.h), 1 the core driver's
// GPD or PPD model reached through its helper interface, 2 eighteen fields of the public
// DEVMODE seen as features. CDeviceModel fixes the order of the operations and gives each
// a neutral answer, so a model overrides only what it can answer.
#pragma once

#include "qvpf/storekind.h"
#include "qvpf/vnf_desc.h"
#include "win/devmode.h"
#include "win/printcore.h"
#include "win/types.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

class CDDAttribute;

/// Attribute answer type codes used by the models (the core helper's kADT_* values).
inline constexpr DWORD kAnswerBool = 1;      ///< one byte, 1 true, 0 false
inline constexpr DWORD kAnswerLong = 4;      ///< signed 32-bit integer
inline constexpr DWORD kAnswerText = 5;      ///< narrow UTF-8 text, size with terminator
inline constexpr DWORD kAnswerWideText = 6;  ///< UTF-16 text, size with terminator
inline constexpr DWORD kAnswerRawText = 7;   ///< narrow text, size without terminator
inline constexpr DWORD kAnswerSize = 8;      ///< two 32-bit integers: width, length
inline constexpr DWORD kAnswerRect = 9;      ///< four 32-bit integers

/// The state GetFeatureStoreState answers for a feature no store has initialised.
inline constexpr int32_t kFeatureStoreStateUnknown = 3;

/// The keys of the device-model container.
inline constexpr int32_t kModelKeyPlugIn = 0;
inline constexpr int32_t kModelKeyCore = 1;
inline constexpr int32_t kModelKeyPublic = 2;

/// UTF-16 copies of narrow texts made for attribute answers, each kept at a fixed address
/// until the list goes.
class CKeptWideTexts {
 public:
  /// A new UTF-16 copy of \p text; \p size gets its bytes with the terminator. Null, and
  /// \p size untouched, when \p text is not UTF-8.
  const WCHAR* Keep(const char* text, DWORD* size);

 private:
  std::list<std::unique_ptr<WCHAR[]>> m_texts;
};

/// The common base: every operation, in its fixed order, with a neutral answer (0, E_FAIL
/// or nothing done). Results are HRESULTs unless said otherwise. Text outputs stay owned
/// by the model (or what it reads from) and live as long as it does.
class CDeviceModel {
 public:
  CDeviceModel() = default;
  CDeviceModel(const CDeviceModel&) = delete;
  CDeviceModel& operator=(const CDeviceModel&) = delete;
  virtual ~CDeviceModel() = default;

  /// All "*Feature:" nodes of the description.
  virtual HRESULT GetFeatureNodes(std::vector<VnfNodeHandle>* nodes);
  virtual HRESULT Reserved1();
  virtual HRESULT GetFeatureNameArray(const char* const** names, DWORD* count);
  virtual HRESULT GetOptionNameArrayOfNode(const VnfNodeHandle* node, const char* const** names,
                                           DWORD* count);
  virtual HRESULT GetOptionNameArray(const char* feature, const char* const** names, DWORD* count);
  /// The device font that stands for a TrueType face.
  virtual HRESULT GetFontSubstitution(LPCWSTR trueTypeFont, LPCWSTR* deviceFont);
  virtual HRESULT GetBinaryValue(const char* feature, BYTE* buffer, DWORD* size);
  virtual HRESULT GetOption(const char* feature, const char** option);
  virtual HRESULT GetOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char* feature,
                                     const char** option);
  virtual HRESULT SetFontSubstitution(LPCWSTR trueTypeFont, LPCWSTR deviceFont);
  virtual HRESULT SetBinaryValue(const char* feature, const BYTE* data, DWORD size);
  /// Sets one {feature, option} pair; \p result (may be null) gets what the setter reports.
  virtual HRESULT SetOption(const PRINT_FEATURE_OPTION* pair, DWORD* result);
  virtual HRESULT SetOptionInDevmode(DEVMODEW* devmode, DWORD size,
                                     const PRINT_FEATURE_OPTION* pair, DWORD* result);
  virtual HRESULT SetOptionsInDevmode(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                                      const PRINT_FEATURE_OPTION* pairs, DWORD count,
                                      DWORD* written, DWORD* result);
  virtual HRESULT GetFeatureAttributeOfNode(const VnfNodeHandle* node, const char* keyword,
                                            DWORD* type, const BYTE** value, DWORD* size);
  virtual HRESULT QueryFeatureByName(const char* feature, const char* keyword, DWORD* type,
                                     const BYTE** value, DWORD* size);
  /// A global keyword of the description or the core driver.
  virtual HRESULT GetKeywordValue(const char* keyword, DWORD* type, const BYTE** value,
                                  DWORD* size);
  virtual HRESULT GetOptionAttributeOfNode(const VnfNodeHandle* node, const char* option,
                                           const char* keyword, DWORD* type, const BYTE** value,
                                           DWORD* size);
  virtual HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                                     DWORD* type, const BYTE** value, DWORD* size);
  virtual HRESULT Reserved2();
  /// The attribute list below a global keyword, a node, a feature or an option (E_FAIL).
  virtual HRESULT OpenKeywordAttribute(const char* keyword, CDDAttribute* attribute);
  virtual HRESULT OpenNodeAttribute(const VnfNodeHandle* node, const char* keyword,
                                    CDDAttribute* attribute);
  virtual HRESULT OpenFeatureAttribute(const char* feature, const char* keyword,
                                       CDDAttribute* attribute);
  virtual HRESULT OpenOptionAttributeOfNode(const VnfNodeHandle* node, const char* option,
                                            const char* keyword, CDDAttribute* attribute);
  virtual HRESULT OpenOptionAttribute(const char* feature, const char* option, const char* keyword,
                                      CDDAttribute* attribute);
  /// Writes the settings of the scenario to \p target (a printer handle); nothing here.
  virtual HRESULT SaveSettingsOfKind(HANDLE target, SettingsKind kind);
  /// Reads the settings of the scenario from \p target; nothing here.
  virtual HRESULT LoadSettingsOfKind(HANDLE target, SettingsKind kind);
  virtual void SetPublicDevmode(DEVMODEW* devmode);
  /// The private DEVMODE block (the plug-in's part, header included); nothing here.
  virtual HRESULT AttachPrivateDevmode(BYTE* privateDevmode);
  virtual void SetCoreHelperPS(IPrintCoreHelperPS* helper);
  virtual void SetCoreHelperUni(IPrintCoreHelperUni* helper);
  /// Saves the model's features as the favourite \p name of the printer \p target; the
  /// name is emptied in every case (here nothing else happens).
  virtual void SaveFavoriteSettings(HANDLE target, std::u16string& name);
  /// Loads the favourite \p name into the model's features; the name is emptied.
  virtual void LoadFavoriteSettings(HANDLE target, std::u16string& name);
  virtual HRESULT GetDeviceFontNameArray(const char* const** names, DWORD* count);
  virtual HRESULT Reserved3();
  virtual HRESULT GetDeviceFontAttribute(const char* font, const char* keyword, DWORD* type,
                                         const BYTE** value, DWORD* size);
  virtual HRESULT OpenDeviceFontAttribute(const char* font, const char* keyword,
                                          CDDAttribute* attribute);
  /// The state the store \p index keeps for the feature: 0 default, 1 loaded, 2 changed,
  /// 3 unknown (the answer here).
  virtual int32_t GetFeatureStoreState(StoreIndex index, const char* feature);
};

/// The model over the core driver's helper. Holds the helper without a reference; every
/// operation answers E_FAIL while it holds none. The GetOption and SetOptions forwards run
/// guarded: a fault inside the core driver is answered with E_FAIL.
class CDeviceModel_GpdPpd : public CDeviceModel {
 public:
  explicit CDeviceModel_GpdPpd(IPrintCoreHelper* helper) : m_helper(helper) {}
  ~CDeviceModel_GpdPpd() override;

  HRESULT GetFeatureNameArray(const char* const** names, DWORD* count) override;
  HRESULT GetOptionNameArray(const char* feature, const char* const** names, DWORD* count) override;
  HRESULT GetFontSubstitution(LPCWSTR trueTypeFont, LPCWSTR* deviceFont) override;
  HRESULT GetOption(const char* feature, const char** option) override;
  HRESULT GetOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char* feature,
                             const char** option) override;
  HRESULT SetFontSubstitution(LPCWSTR trueTypeFont, LPCWSTR deviceFont) override;
  HRESULT SetOption(const PRINT_FEATURE_OPTION* pair, DWORD* result) override;
  HRESULT SetOptionsInDevmode(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                              const PRINT_FEATURE_OPTION* pairs, DWORD count, DWORD* written,
                              DWORD* result) override;
  void SaveFavoriteSettings(HANDLE target, std::u16string& name) override;
  void LoadFavoriteSettings(HANDLE target, std::u16string& name) override;

  /// The core's feature names without the eighteen public-DEVMODE features and without
  /// the features of the "InstallableOptions" group. \returns false when the core's list
  /// cannot be had.
  virtual bool GetSettableFeatureNames(std::vector<std::string>* names);

 protected:
  IPrintCoreHelper* Helper() const { return m_helper; }
  void SetHelper(IPrintCoreHelper* helper) { m_helper = helper; }
  /// A new UTF-16 copy of \p text kept until the model goes; null when it cannot be made.
  const WCHAR* KeepWide(const char* text, DWORD* size) { return m_wideTexts.Keep(text, size); }

 private:
  IPrintCoreHelper* m_helper;
  CKeptWideTexts m_wideTexts;
};

/// The Unidrv core's model: no attribute queries (E_FAIL).
class CDeviceModel_Gpd : public CDeviceModel_GpdPpd {
 public:
  explicit CDeviceModel_Gpd(IPrintCoreHelperUni* helper) : CDeviceModel_GpdPpd(helper) {}

  HRESULT QueryFeatureByName(const char* feature, const char* keyword, DWORD* type,
                             const BYTE** value, DWORD* size) override;
  HRESULT GetKeywordValue(const char* keyword, DWORD* type, const BYTE** value,
                          DWORD* size) override;
  HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                             DWORD* type, const BYTE** value, DWORD* size) override;
  void SetCoreHelperUni(IPrintCoreHelperUni* helper) override;
};

/// The PostScript core's model: attributes come from the PPD; "DisplayName" of a name
/// beginning with "%" is the name itself.
class CDeviceModel_Ppd : public CDeviceModel_GpdPpd {
 public:
  explicit CDeviceModel_Ppd(IPrintCoreHelperPS* helper) : CDeviceModel_GpdPpd(helper) {}

  HRESULT QueryFeatureByName(const char* feature, const char* keyword, DWORD* type,
                             const BYTE** value, DWORD* size) override;
  HRESULT GetKeywordValue(const char* keyword, DWORD* type, const BYTE** value,
                          DWORD* size) override;
  HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                             DWORD* type, const BYTE** value, DWORD* size) override;
  void SetCoreHelperPS(IPrintCoreHelperPS* helper) override;

 private:
  IPrintCoreHelperPS* HelperPS() const { return static_cast<IPrintCoreHelperPS*>(Helper()); }
};

/// Eighteen fields of the public DEVMODE as features. A null DEVMODE argument means the
/// model's own. A field is read or written only when it lies within the DEVMODE's dmSize
/// (and within the given byte count when that is not 0); otherwise E_FAIL.
class CDeviceModel_public : public CDeviceModel {
 public:
  explicit CDeviceModel_public(DEVMODEW* devmode) : m_devmode(devmode) {}

  HRESULT GetFeatureNameArray(const char* const** names, DWORD* count) override;
  HRESULT GetOptionNameArray(const char* feature, const char* const** names, DWORD* count) override;
  HRESULT GetOption(const char* feature, const char** option) override;
  HRESULT GetOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char* feature,
                             const char** option) override;
  HRESULT SetOption(const PRINT_FEATURE_OPTION* pair, DWORD* result) override;
  HRESULT SetOptionInDevmode(DEVMODEW* devmode, DWORD size, const PRINT_FEATURE_OPTION* pair,
                             DWORD* result) override;
  HRESULT SetOptionsInDevmode(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                              const PRINT_FEATURE_OPTION* pairs, DWORD count, DWORD* written,
                              DWORD* result) override;
  HRESULT QueryFeatureByName(const char* feature, const char* keyword, DWORD* type,
                             const BYTE** value, DWORD* size) override;
  HRESULT GetKeywordValue(const char* keyword, DWORD* type, const BYTE** value,
                          DWORD* size) override;
  HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                             DWORD* type, const BYTE** value, DWORD* size) override;
  void SetPublicDevmode(DEVMODEW* devmode) override { m_devmode = devmode; }
  void SaveFavoriteSettings(HANDLE target, std::u16string& name) override;
  void LoadFavoriteSettings(HANDLE target, std::u16string& name) override;

  DEVMODEW* PublicDevmode() const { return m_devmode; }

 private:
  DEVMODEW* m_devmode;
  std::map<std::string, std::string> m_texts;
  CKeptWideTexts m_wideTexts;
};

/// The names of the eighteen public-DEVMODE features, in table order.
const std::vector<std::string>& PublicDevmodeFeatureNames();

/// The device models of one printer under their keys; owns them.
class CDeviceModelContainer {
 public:
  CDeviceModelContainer() = default;
  CDeviceModelContainer(const CDeviceModelContainer&) = delete;
  CDeviceModelContainer& operator=(const CDeviceModelContainer&) = delete;
  /// Deletes every model.
  virtual ~CDeviceModelContainer();

  /// Deletes every model and empties the map.
  virtual void Reset();
  /// Key 1 empty: a GPD model over \p helper under key 1 and the Unidrv flag set;
  /// otherwise nothing.
  virtual void CreateGpdModel(IPrintCoreHelperUni* helper);
  /// Key 1 empty: a PPD model over \p helper under key 1 and the Unidrv flag cleared;
  /// otherwise nothing.
  virtual void CreatePpdModel(IPrintCoreHelperPS* helper);
  /// Key 0 empty: the description's model over the three values under key 0. In every
  /// case the key-0 model's AttachPrivateDevmode(\p privateDevmode) follows; its result is
  /// returned (E_FAIL when no model could be made).
  virtual HRESULT CreatePlugInModel(CDeviceDescription_PlugIn* description, BYTE* privateDevmode,
                                    HANDLE printer);
  /// Key 2 empty: a public-DEVMODE model over \p devmode under key 2.
  virtual void CreatePublicModel(DEVMODEW* devmode);
  /// The model under \p key; null when there is none.
  virtual CDeviceModel* GetModel(int32_t key);
  /// Stores \p model under an empty \p key and takes it; otherwise the model is not taken.
  /// \returns whether it was taken.
  virtual bool AddModel(int32_t key, std::unique_ptr<CDeviceModel>& model);
  /// True when the core model was made for the Unidrv core.
  virtual bool IsUnidrv() const { return m_isUnidrv; }
  virtual void UpdatePublicModel(DEVMODEW* devmode);
  virtual void UpdatePlugInModel(BYTE* privateDevmode);
  virtual void UpdatePpdModel(IPrintCoreHelperPS* helper);
  virtual void UpdateGpdModel(IPrintCoreHelperUni* helper);

 private:
  std::map<int32_t, std::unique_ptr<CDeviceModel>> m_models;
  bool m_isUnidrv = false;
};

}  // namespace Qvpf
