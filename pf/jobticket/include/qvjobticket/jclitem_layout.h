// pf/jobticket/include/qvjobticket/jclitem_layout.h - copies, collation, duplex and page-layout
// items Copies and collation, automatic and manual duplex with its second-pass start page and jam
// recovery, blank-page skipping, the image area, letterhead duplex, document numbering, the booklet
// items and the pages per sheet (posters and N-up).
#pragma once

#include "qvjobticket/jclitem.h"
#include "qvjobticket/jclitem_codes.h"

#include <string>

namespace Qvpf {

/// One "Duplex" option: its DUPLEX and BINDING values and the binding with mixed sizes
/// ("EnableMixSizePrint" "True").
struct JclDuplexRow {
  const char* option;
  const char* duplex;
  const char* binding;
  const char* mixedBinding;
};
inline constexpr JclDuplexRow kJclDuplexModes[] = {
    {"None", "OFF", "LONGEDGE", "LONGEDGE"},
    {"DuplexLongEdge", "ON", "LONGEDGE", "LONGEDGEADJ"},
    {"DuplexShortEdge", "ON", "SHORTEDGE", "SHORTEDGEADJ"},
};

/// "PosterMode" options and their NLPP values.
inline constexpr JclCodePair kJclPosterModes[] = {
    {"1x2", "P2"}, {"1x3", "P3"}, {"1x4", "P4"}, {"2x2", "P4"}, {"3x3", "P9"}, {"4x4", "P16"},
};

/// PJL COPIES and QTY: the copies made by the host or sorted by the device.
class CJclItem_Copies : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// PJL DUPLEX and BINDING.
class CJclItem_Duplex : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// PJL BINDING and IWAMANUALDUP: manual duplex.
class CJclItem_ManualDuplex : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// PJL IWASIDE2START: the first page of the manual duplex's second pass, from the page
/// counts; nothing without them.
class CJclItem_ManualDuplexStartSide : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// PJL IWAJAMRECOVERY: jam recovery of manual duplex.
class CJclItem_JamRecovery : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute SBKP: blank pages skipped.
class CJclItem_SkipBlankPages : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute IEXT: standard or extended image area.
class CJclItem_Margins : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute DDPM: letterhead in duplex.
class CJclItem_LetterheadDuplex : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute MDOC: the document number option, unchanged.
class CJclItem_NumberInSequence : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute BKLT: booklet and its subsets.
class CJclItem_Booklet : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute BKDN: sheets per booklet subset.
class CJclItem_BookletDivide : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute BKSG: the booklet's binding edge.
class CJclItem_BookletBindEdge : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute BKTP: the booklet's sheet sides for multiple bi-folds, from the page counts;
/// nothing without them.
class CJclItem_BookletType : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute NLPP: pages per sheet, from the poster mode or the record's N-up count.
class CJclItem_Poster : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

}  // namespace Qvpf
