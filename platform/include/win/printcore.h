// platform/include/win/printcore.h - the core drivers' helper interfaces for plug-ins
// IPrintCoreHelper and its Unidrv and PostScript forms, which the core driver hands to a
// plug-in: features and options of the printer's GPD or PPD, the option state of a
// DEVMODE, and font substitution. Method order is the interfaces' own.
#pragma once

#include "win/com.h"
#include "win/devmode.h"

struct IStream;

/// One feature/option pair of SetOptions, narrow texts.
struct PRINT_FEATURE_OPTION {
  PCSTR pszFeature;
  PCSTR pszOption;
};
using PPRINT_FEATURE_OPTION = PRINT_FEATURE_OPTION*;

/// The data types of attribute answers (EATTRIBUTE_DATATYPE).
inline constexpr DWORD kADT_UNKNOWN = 0;
inline constexpr DWORD kADT_BOOL = 1;     ///< one BOOL
inline constexpr DWORD kADT_INT = 2;      ///< one INT
inline constexpr DWORD kADT_LONG = 3;     ///< one LONG
inline constexpr DWORD kADT_DWORD = 4;    ///< one DWORD
inline constexpr DWORD kADT_ASCII = 5;    ///< narrow text, size counts the terminator
inline constexpr DWORD kADT_UNICODE = 6;  ///< UTF-16 text, size counts the terminator
inline constexpr DWORD kADT_BINARY = 7;   ///< bytes (an invocation: text without terminator)
inline constexpr DWORD kADT_SIZE = 8;     ///< SIZE: width, height
inline constexpr DWORD kADT_RECT = 9;     ///< RECT: left, top, right, bottom
inline constexpr DWORD kADT_CUSTOMSIZEPARAMS = 10;  ///< CUSTOMSIZEPARAM[CUSTOMPARAM_MAX]

/// One parameter of a PostScript custom page size: its order in the invocation and its range.
struct CUSTOMSIZEPARAM {
  LONG dwOrder;
  LONG lMinVal;
  LONG lMaxVal;
};
inline constexpr int CUSTOMPARAM_WIDTH = 0;
inline constexpr int CUSTOMPARAM_HEIGHT = 1;
inline constexpr int CUSTOMPARAM_WIDTHOFFSET = 2;
inline constexpr int CUSTOMPARAM_HEIGHTOFFSET = 3;
inline constexpr int CUSTOMPARAM_ORIENTATION = 4;
inline constexpr int CUSTOMPARAM_MAX = 5;

// What SetOptions did about constraints (*pdwResult).
inline constexpr DWORD SETOPTION_RESULT_NO_CONFLICT = 0;
inline constexpr DWORD SETOPTION_RESULT_CONFLICT_RESOLVED = 1;
inline constexpr DWORD SETOPTION_RESULT_CONFLICT_REMAINED = 2;

/// Answers about the printer's features and options. A null DEVMODE (size 0) means the
/// core driver's own current DEVMODE; another one must be a whole DEVMODE of this core
/// (public part and the core's private part within \p cbSize), else E_INVALIDARG. Text
/// answers point into the helper and live as long as it does.
struct IPrintCoreHelper : IUnknown {
  /// The option of \p pszFeatureRequested in the DEVMODE; E_INVALIDARG for an unknown feature.
  virtual HRESULT GetOption(const DEVMODEW* pDevmode, DWORD cbSize, PCSTR pszFeatureRequested,
                            PCSTR* ppszOption) = 0;
  /// Sets the pairs in order; all pairs are checked first and an unknown feature or option
  /// changes nothing (E_INVALIDARG, no pair written). \p pdwResult gets SETOPTION_RESULT_*.
  virtual HRESULT SetOptions(DEVMODEW* pDevmode, DWORD cbSize, BOOL bResolveConflicts,
                             const PRINT_FEATURE_OPTION* pFOPairs, DWORD cPairs,
                             DWORD* pcPairsWritten, DWORD* pdwResult) = 0;
  virtual HRESULT EnumConstrainedOptions(const DEVMODEW* pDevmode, DWORD cbSize,
                                         PCSTR pszFeatureKeyword, PCSTR** pConstrainedOptionList,
                                         DWORD* pdwNumOptions) = 0;
  virtual HRESULT WhyConstrained(const DEVMODEW* pDevmode, DWORD cbSize, PCSTR pszFeatureKeyword,
                                 PCSTR pszOptionKeyword,
                                 const PRINT_FEATURE_OPTION** ppFOConstraints,
                                 DWORD* pdwNumOptions) = 0;
  /// The feature keywords in the description's order.
  virtual HRESULT EnumFeatures(PCSTR** pFeatureList, DWORD* pdwNumFeatures) = 0;
  /// The option keywords of a feature; E_INVALIDARG for an unknown feature, E_NOTIMPL for
  /// a feature that takes a value instead of options.
  virtual HRESULT EnumOptions(PCSTR pszFeatureKeyword, PCSTR** pOptionList,
                              DWORD* pdwNumOptions) = 0;
  /// The device font that stands for a TrueType face: S_OK with an empty text when the
  /// face is not substituted.
  virtual HRESULT GetFontSubstitution(PCWSTR pszTrueTypeFontName, PCWSTR* ppszDevFontName) = 0;
  /// Substitutes \p pszDevFontName for the face; a null or empty name ends the substitution.
  virtual HRESULT SetFontSubstitution(PCWSTR pszTrueTypeFontName, PCWSTR pszDevFontName) = 0;
  virtual HRESULT CreateInstanceOfMSXMLObject(REFCLSID rclsid, LPUNKNOWN pUnkOuter,
                                              DWORD dwClsContext, REFIID riid, LPVOID* ppv) = 0;

 protected:
  ~IPrintCoreHelper() = default;
};

struct IPrintCoreHelperUni : IPrintCoreHelper {
  virtual HRESULT CreateGDLSnapshot(DEVMODEW* pDevmode, DWORD cbSize, DWORD dwFlags,
                                    IStream** ppSnapshotStream) = 0;
  virtual HRESULT CreateDefaultGDLSnapshot(DWORD dwFlags, IStream** ppSnapshotStream) = 0;

 protected:
  ~IPrintCoreHelperUni() = default;
};

/// The PostScript form adds the PPD's attributes. A null \p pszAttribute asks for the list
/// of the attribute names (kADT_ASCII, each with its terminator, one more at the end).
/// Unknown feature, option or attribute: E_INVALIDARG. The data stays the helper's.
struct IPrintCoreHelperPS : IPrintCoreHelper {
  virtual HRESULT GetGlobalAttribute(PCSTR pszAttribute, PDWORD pdwDataType, PBYTE* ppbData,
                                     PDWORD pcbSize) = 0;
  virtual HRESULT GetFeatureAttribute(PCSTR pszFeatureKeyword, PCSTR pszAttribute,
                                      PDWORD pdwDataType, PBYTE* ppbData, PDWORD pcbSize) = 0;
  virtual HRESULT GetOptionAttribute(PCSTR pszFeatureKeyword, PCSTR pszOptionKeyword,
                                     PCSTR pszAttribute, PDWORD pdwDataType, PBYTE* ppbData,
                                     PDWORD pcbSize) = 0;

 protected:
  ~IPrintCoreHelperPS() = default;
};

inline constexpr IID IID_IPrintCoreHelper = {
    0xA89EC53E, 0x3905, 0x49C6, {0x9C, 0x1A, 0xC0, 0xA8, 0x81, 0x17, 0xFD, 0xB6}};
inline constexpr IID IID_IPrintCoreHelperUni = {
    0x7E8E51D6, 0xE5EE, 0x4426, {0x81, 0x7B, 0x95, 0x8B, 0x94, 0x44, 0xEB, 0x79}};
inline constexpr IID IID_IPrintCoreHelperPS = {
    0xC2C14F6F, 0x95D3, 0x4D63, {0x96, 0xCF, 0x6B, 0xD9, 0xE6, 0xC9, 0x07, 0xC2}};

// --- The core driver's UI callbacks ---------------------------------------------------

using PFN_DrvGetDriverSetting = BOOL (*)(PVOID pdriverobj, PCSTR Feature, PVOID pOutput,
                                         DWORD cbSize, PDWORD pcbNeeded, PDWORD pdwOptionsReturned);
using PFN_DrvUpdateUISetting = BOOL (*)(PVOID pdriverobj, PVOID pOptItem, DWORD dwPreviousSelection,
                                        DWORD dwMode);

/// The core UI's callbacks for a plug-in.
struct OEMUIPROCS {
  PFN_DrvGetDriverSetting DrvGetDriverSetting;
  PFN_DrvUpdateUISetting DrvUpdateUISetting;
};
using POEMUIPROCS = OEMUIPROCS*;

/// The object the core UI hands a plug-in with each sheet; every IPrintCoreUI2 call takes
/// it back.
struct OEMUIOBJ {
  DWORD cbSize;
  POEMUIPROCS pOemUIProcs;
};
using POEMUIOBJ = OEMUIOBJ*;

// SetOptions flags: resolve the conflicts the new options cause, or only record them.
inline constexpr DWORD SETOPTIONS_FLAG_RESOLVE_CONFLICT = 0x00000001;
inline constexpr DWORD SETOPTIONS_FLAG_KEEP_CONFLICT = 0x00000002;

struct IPrintOemDriverUI : IUnknown {
  virtual HRESULT DrvGetDriverSetting(PVOID pci, PCSTR Feature, PVOID pOutput, DWORD cbSize,
                                      PDWORD pcbNeeded, PDWORD pdwOptionsReturned) = 0;
  virtual HRESULT DrvUpgradeRegistrySetting(HANDLE hPrinter, PCSTR pFeature, PCSTR pOption) = 0;
  virtual HRESULT DrvUpdateUISetting(PVOID pci, PVOID pOptItem, DWORD dwPreviousSelection,
                                     DWORD dwMode) = 0;

 protected:
  ~IPrintOemDriverUI() = default;
};

/// The core UI's settings interface for a plug-in's sheets. Lists are multi-sz: texts with
/// their zeros and one more zero at the end; SetOptions takes "feature\0option\0...\0".
struct IPrintCoreUI2 : IPrintOemDriverUI {
  virtual HRESULT GetOptions(POEMUIOBJ poemuiobj, DWORD dwFlags, PCSTR pmszFeaturesRequested,
                             DWORD cbIn, PSTR pmszFeatureOptionBuf, DWORD cbSize,
                             PDWORD pcbNeeded) = 0;
  /// Sets the pairs of \p pmszFeatureOptionBuf (\p cbIn bytes); \p pdwResult gets
  /// SETOPTION_RESULT_*.
  virtual HRESULT SetOptions(POEMUIOBJ poemuiobj, DWORD dwFlags, PCSTR pmszFeatureOptionBuf,
                             DWORD cbIn, PDWORD pdwResult) = 0;
  virtual HRESULT EnumConstrainedOptions(POEMUIOBJ poemuiobj, DWORD dwFlags,
                                         PCSTR pszFeatureKeyword, PSTR pmszConstrainedOptionList,
                                         DWORD cbSize, PDWORD pcbNeeded) = 0;
  virtual HRESULT WhyConstrained(POEMUIOBJ poemuiobj, DWORD dwFlags, PCSTR pszFeatureKeyword,
                                 PCSTR pszOptionKeyword, PSTR pmszReasonList, DWORD cbSize,
                                 PDWORD pcbNeeded) = 0;
  virtual HRESULT GetGlobalAttribute(POEMUIOBJ poemuiobj, DWORD dwFlags, PCSTR pszAttribute,
                                     PDWORD pdwDataType, PBYTE pbData, DWORD cbSize,
                                     PDWORD pcbNeeded) = 0;
  virtual HRESULT GetFeatureAttribute(POEMUIOBJ poemuiobj, DWORD dwFlags, PCSTR pszFeatureKeyword,
                                      PCSTR pszAttribute, PDWORD pdwDataType, PBYTE pbData,
                                      DWORD cbSize, PDWORD pcbNeeded) = 0;
  virtual HRESULT GetOptionAttribute(POEMUIOBJ poemuiobj, DWORD dwFlags, PCSTR pszFeatureKeyword,
                                     PCSTR pszOptionKeyword, PCSTR pszAttribute, PDWORD pdwDataType,
                                     PBYTE pbData, DWORD cbSize, PDWORD pcbNeeded) = 0;
  virtual HRESULT EnumFeatures(POEMUIOBJ poemuiobj, DWORD dwFlags, PSTR pmszFeatureList,
                               DWORD cbSize, PDWORD pcbNeeded) = 0;
  virtual HRESULT EnumOptions(POEMUIOBJ poemuiobj, DWORD dwFlags, PCSTR pszFeatureKeyword,
                              PSTR pmszOptionList, DWORD cbSize, PDWORD pcbNeeded) = 0;
  virtual HRESULT QuerySimulationSupport(HANDLE hPrinter, DWORD dwLevel, PBYTE pCaps, DWORD cbSize,
                                         PDWORD pcbNeeded) = 0;

 protected:
  ~IPrintCoreUI2() = default;
};

inline constexpr IID IID_IPrintCoreUI2 = {
    0x085CCFCA, 0x3ADF, 0x4C9E, {0xB4, 0x91, 0xD8, 0x51, 0xA6, 0xED, 0xC9, 0x97}};
