// pf/jobticket/include/qvjobticket/jclmaker.h - the job-header makers and their script
// CBJCLMaker writes the PJL job header (universal exit, job mode, the settings' PJL and
// job-attribute lines, language switch) by running a fixed, ordered script of items, and
// the job trailer. CBPIFMaker writes the XML job ticket that goes before it when the
// device takes one. A maker lives for one request; it only appends to the caller's text.
#pragma once

#include "qvjobticket/jclitem.h"

#include <cstdint>
#include <span>
#include <string>

namespace Qvpf {

/// Counts the render core hands to the header builder.
struct JclPageCounts {
  int32_t bookletSheetSides = 0;         ///< sheet sides of a booklet, else 0
  uint16_t secondPassStartPage = 65535;  ///< manual duplex: first page of the second pass
};

/// The items of the header script.
enum class JclItemId : uint16_t {
  UEL,
  StringCodeSet,
  DateTime,
  DNameComment,
  JobMode,
  JobClientId,
  HostAddress,
  HostName,
  Poster,
  JobOwner,
  JobOwnerPassword,
  AccountId,
  BillingAccount,
  DocumentName,
  StoredJob,
  StoredJobUser,
  JobName,
  RenderMode,
  TonerSave,
  ImageEnhancement,
  ColorSwitch,
  RGBGamma,
  Brightness,
  InvalidateColorProfile,
  Trapping,
  SkipBlankPages,
  BannerSheet,
  JCRQ,
  TabMarginShift,
  Fax,
  LoginName,
  Copies,
  JobOffset,
  NumberInSequence,
  BookletTrim,
  SquareFold,
  ScreenAndTone,
  ColorProcessing,
  GrayGuaranteed,
  LetterheadDuplex,
  MixSizeDirection,
  OutputOption,
  ColorConversionType,
  ImageQuality,
  JobInfoComments,
  TRCH,
  Duplex,
  ManualDuplex,
  ManualDuplexStartSide,
  SubstituteTray,
  BypassPaperType,
  PaperType,
  BitmapSmoothing,
  Margins,
  MTFCorrection,
  TextSmoothing,
  LineSmoothing,
  FaxECM,
  BookletType,
  Separators,
  BarcodeMode,
  OutputBin,
  Finisher,
  Staple,
  PunchPosition,
  Punch,
  Folding,
  BookletBindEdge,
  Booklet,
  BookletDivide,
  InputTray,
  SlipSheet,
  FeedDirection,
  PrintAsGray,
  VerdantoPrint,
  TransparentProcessing,
  LineWidth,
  GuaranteePrint,
  MonochromeFaster,
  SharpnessAdjustment,
  JamRecovery,
  PaperColor,
  InterposerPaperType,
  Sharpness,
  MSCF,
  SFNA,
  SSNA,
  PeelingPrevention,
  PaperSizeMismatch,
  FeedOrientation,
  PerfectBinding,
  EnterLanguage,
  EOJ,
};

/// When a script step runs.
enum class JclCondition : uint8_t {
  Always,
  Tolvar,               ///< "pfsst_DevicePF" is "Tolvar"
  NotHbplPrinter,       ///< not (HBPL and "pfsst_DeviceType" "Printer")
  Tintrail3,            ///< "SwitchTintrail" is "Tintrail3"
  NotHbplAndTintrail3,  ///< both of the above
  PclOrHbplOrPsTolvar,  ///< PDL 1 or 3, or PDL 0 on the Tolvar family
  PclOrHbplOrPsOther,   ///< PDL 1 or 3, or PDL 0 outside the Tolvar family
  PclXlOrPlw,           ///< PDL 1 or 2
  Plw,                  ///< PDL 2
  PclXl,                ///< PDL 1
  NotPclXlTolvar,       ///< not (PDL 1 on the Tolvar family)
};

/// Which languages a step belongs to: part A and D every job, B PostScript, C the rest.
enum class JclScriptPart : uint8_t { A, B, C, D };

/// One step of the header script.
struct JclScriptStep {
  const char* step;  ///< "A1", "B12", ...
  JclScriptPart part;
  JclItemId item;
  JclCondition condition;
  bool withPageCounts;
};

/// The header script in order.
std::span<const JclScriptStep> GetJclScript();

/// The base of the makers: keeps the manager and the record (not owned).
class CJclMakerBase {
 public:
  CJclMakerBase(IDeviceModelMgr* manager, JobInfoRecord* jobInfo)
      : m_manager(manager), m_jobInfo(jobInfo) {}
  virtual ~CJclMakerBase();
  CJclMakerBase(const CJclMakerBase&) = delete;
  CJclMakerBase& operator=(const CJclMakerBase&) = delete;

  /// Appends the header to \p text; the base appends nothing. \returns true.
  virtual bool MakeHeader(std::string& text);
  /// Appends the trailer to \p text; the base appends nothing. \returns true.
  virtual bool MakeTrailer(std::string& text);

 protected:
  IDeviceModelMgr* m_manager;
  JobInfoRecord* m_jobInfo;
};

/// The PJL job-header maker: mode 3, the language read from "PDLKind".
class CBJCLMaker : public CJclMakerBase {
 public:
  /// \p counts (not owned) may be null, as on the form-registration path.
  CBJCLMaker(IDeviceModelMgr* manager, JobInfoRecord* jobInfo, JclPageCounts* counts);

  /// "PS" 0, "PCL" 1, "PLW" 2, "HBPL" 3; an unreadable or other value keeps the kind,
  /// which starts as the core in use: PostScript under PScript5, else PCL XL.
  void ReadPdlKind();
  bool MakeHeader(std::string& text) override;
  /// The universal exit and the end-of-job line.
  bool MakeTrailer(std::string& text) override;

  int32_t GetOutputMode() const { return m_mode; }
  int32_t GetPdlKind() const { return m_pdlKind; }

 protected:
  /// Makes the step's item, runs it and appends its text; an item not built here
  /// appends nothing.
  virtual void RunStep(const JclScriptStep& step, std::string& text);
  /// Runs \p item with the maker's mode and language (and \p counts when given).
  void RunItem(JclItemId item, JclPageCounts* counts, bool withCounts, std::string& text);

  int32_t m_mode = kJclModePjlAttr;
  int32_t m_pdlKind;
  JclPageCounts* m_pageCounts;
};

/// The XML job-ticket maker.
class CBPIFMaker : public CJclMakerBase {
 public:
  using CJclMakerBase::CJclMakerBase;

  /// Whether "pfsst_BPIF_SpecialPages" reads "ON".
  bool IsSpecialPagesEnabled() const;
  /// Appends the ticket of the special-pages summary when there is one. \returns true.
  bool MakeHeader(std::string& text) override;
};

}  // namespace Qvpf
