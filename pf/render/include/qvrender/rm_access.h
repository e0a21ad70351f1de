// pf/render/include/qvrender/rm_access.h - the render module's settings access and utilities
// Plain functions over the PDEV object and its manager; every one answers 0, false or
// null when the object or its manager is missing.
#pragma once

#include "win/types.h"

namespace Qvpf {
class COemPDEVUni;
}

/// The feature's current option text, NUL-terminated and cut to \p size. 1 or 0.
int PdevGetFeatureValue(Qvpf::COemPDEVUni* pdev, const char* feature, DWORD size, char* out);
/// A global description keyword's text, cut to \p size. 1 or 0.
int PdevGetKeywordValue(Qvpf::COemPDEVUni* pdev, const char* keyword, DWORD size, char* out);

/// The first value of the feature's \p keyword (for example "*MinValue:"), cut to \p size.
/// 1 or 0.
int PdevGetFeatureKeywordValue(Qvpf::COemPDEVUni* pdev, const char* feature, const char* keyword,
                               DWORD size, char* out);
/// "*MinValue:" and "*MaxValue:" of the feature as decimal numbers. 1 or 0.
int PdevGetFeatureRange(Qvpf::COemPDEVUni* pdev, const char* feature, LONG* minimum,
                        LONG* maximum);
/// "*MaxLength:" of the "PJLInfo" option named by the four-letter job-value \p code. 1 or 0.
int PdevGetPjlMaxLength(Qvpf::COemPDEVUni* pdev, const char* code, DWORD* out);
/// 1 when \p option is among the options the macro "@CM_PaperType_CanSelectWhen_Duplex"
/// yields for "BypassPaperType".
int PdevIsBypassPaperTypeAllowed(Qvpf::COemPDEVUni* pdev, const char* option);

/// Capability flags answered by RmIsCapabilitySupported.
inline constexpr DWORD kRmCapAlways1 = 0x10000;
inline constexpr DWORD kRmCapAlways2 = 0x20000;
inline constexpr DWORD kRmCapAlways3 = 0x40000;
/// Whether \p flag is supported: its "*CapSupport_" keyword reads "True" (some flags are
/// always or never supported).
bool RmIsCapabilitySupported(Qvpf::COemPDEVUni* pdev, DWORD flag);

/// Sets the Tolvar flag ("pfsst_DevicePF" "Tolvar") and the Selvo flag ("pfsst_OEM"
/// "Selvo"), both cleared first.
void PdevUpdateFamilyFlags(Qvpf::COemPDEVUni* pdev);
BOOL PdevIsTolvarDevice();
BOOL PdevIsSelvoDevice();

/// The name of the resource-string library into \p out (260 characters): printer data
/// "ResourseStringdll", else the description's default string library (the part after
/// its last comma), written back as that printer data. Only a bare file name is answered.
int PdevGetResourceDllName(Qvpf::COemPDEVUni* pdev, LPWSTR out);
/// Loads the resource-string library from the plug-in folder as a data file, or counts
/// one more use of the loaded one (lock 1).
void RmLoadResourceModule(Qvpf::COemPDEVUni* pdev);
/// One use less; the last frees the library.
void RmReleaseResourceModule();
HMODULE RmGetResourceModule();

/// The program's file name (first command-line argument after its last backslash) as a
/// zero-filled GlobalAlloc block for GlobalFree; null when there is none.
LPWSTR RmGetProcessFileName();
/// "<drive>\DEBUG_LOG\WIN2000" made when missing, into \p out (260 characters); 0 when a
/// folder cannot be made.
int RmEnsureDebugLogFolder(LPWSTR out);

/// The first "*DefaultOption:" of "FormFolder" with a backslash appended (at most 260
/// characters), as a GlobalAlloc block for GlobalFree; null when there is none.
LPWSTR RmGetDefaultFormFolder(Qvpf::COemPDEVUni* pdev);

/// The scrambled form of \p text into \p out (17 bytes); 0 and an empty text when the
/// scrambled form is longer than 16 characters.
int RmScramblePassword(const char* text, char* out);

/// 0 for the country codes 1, 2, 50-54, 56-59, 500-592 and 594-599, else 1. false when
/// the locale cannot be read.
bool RmGetCountryClass(DWORD* out);
/// Value A of the user's country (0 outside the table); \p mapped: 2 answers 1, 3 answers 0.
bool RmGetCountryValueA(BYTE* out, bool mapped);
/// Value B of the user's country, computed once (lock 8); 254 without a locale.
BYTE RmGetCountryValueB();

// --- Paper settings of the job (the "PaperSize" feature and its options) -----------------

namespace Qvpf {
struct RmUserMargins;
}

/// The current "PaperSize" option into \p out (32 bytes). 1 or 0.
int PdevGetPaperName(Qvpf::COemPDEVUni* pdev, char* out);
/// The current "OutputPaperSize" option, the "PaperSize" option when it reads "INITIAL".
int PdevGetOutputPaperName(Qvpf::COemPDEVUni* pdev, char* out);
/// The option's "FormName" when its "FormType" is 0 or 1, into \p out (32 characters).
/// 1 when not empty.
int PdevGetFormName(Qvpf::COemPDEVUni* pdev, const char* option, LPWSTR out);
/// The option's "PaperDimension" (micrometres). 1 or 0.
int PdevGetPaperDimension(Qvpf::COemPDEVUni* pdev, const char* option, LONG* width, LONG* length);
/// The same of an "OutputPaperSize" option, else of the "PaperSize" option of that name.
int PdevGetOutputPaperDimension(Qvpf::COemPDEVUni* pdev, const char* option, LONG* width,
                                LONG* length);
/// The four "ImageableArea" values of the option (stored as left, bottom, right, top) in the
/// order the paper set-up takes them: bottom, top, right, left. 1 or 0.
int PdevGetImageableArea(Qvpf::COemPDEVUni* pdev, const char* option, LONG* first, LONG* second,
                         LONG* third, LONG* fourth);
/// The "*DdmMap:" number of the default "PaperSize" option, the option into \p keyword;
/// 9 and "A4" without an answer.
int PdevGetDefaultPaperId(Qvpf::COemPDEVUni* pdev, char* keyword, DWORD size);
/// The user margins when "SpecifyMargins" is "On". 1 when found.
int PdevGetUserMargins(Qvpf::COemPDEVUni* pdev, Qvpf::RmUserMargins* out);
/// The printer's pre-configuration enforces a value for "OutputColor".
int IsOutputColorEnforced(HANDLE printer);

/// Paper numbers of the job's paper settings.
class CCWPaperUtility {
 public:
  explicit CCWPaperUtility(Qvpf::COemPDEVUni* pdev) : m_pdev(pdev) {}
  bool IsSpecifyMarginsOn() const;
  /// 256 for "SpecifySize", else the option's "*DdmMap:"; 0 without one.
  int GetPaperSizeId() const;
  /// 267 for "INITIAL", 256 for "SpecifySize", else the "*DdmMap:" of the "PaperSize" option
  /// of that name; 0 without one.
  int GetOutputPaperSizeId() const;
  /// The "*DdmMap:" of the first option whose "PaperDimension" lies within 1000 of both
  /// (exclusive) and whose number is neither 0 nor 256; 0 when none.
  int FindPaperSizeIdBySize(LONG width, LONG length) const;
  /// The "*DdmMap:" of \p option; 0 without one.
  int GetOptionPaperId(const char* option) const;
  /// As PdevGetDefaultPaperId.
  int GetDefaultPaper(char* keyword, DWORD size) const;
  /// As PdevGetFormName.
  bool GetFormName(const char* option, LPWSTR out) const;
  /// The four margins of \p entry (1-6, 0 the default entry) with \p dmPaperSize and
  /// \p paperId into \p out; when any is missing the margins are 0 and the answer false.
  bool ReadMargins(SHORT dmPaperSize, SHORT paperId, int entry, Qvpf::RmUserMargins* out) const;

 private:
  Qvpf::COemPDEVUni* m_pdev;
};
