// pf/ui/src/specialpages/spelement.cpp - CSPElement family: comparison and copies
#include "qvui/specialpages/spelement.h"

#include <utility>

namespace Qvpf {

// Holds the entries of the special-pages list as values: a base with paper, size, kind and
// selection state, and derived classes for covers, inserts and exceptions that add their own
// options. Constructors take strings by value and move them into the members. IsDifferent compares
// two entries through the getters of the base class, so no cast is needed, and Clone copies an
// entry without the caller knowing its class.
CSPElement::CSPElement(std::string paperSize, std::string paperColor, std::string paperType,
                       std::string units, int32_t customLength, int32_t customWidth, int32_t kind,
                       int32_t state)
    : m_paperSize(std::move(paperSize)),
      m_paperColor(std::move(paperColor)),
      m_paperType(std::move(paperType)),
      m_units(std::move(units)),
      m_customLength(customLength),
      m_customWidth(customWidth),
      m_kind(kind),
      m_state(state) {}

// The base class has no full comparison, so it reports a difference even for an identical entry;
// derived classes replace this with a real one.
bool CSPElement::IsDifferent(const CSPElement*) const { return true; }

CSP_CoverElement::CSP_CoverElement(std::string coverOption, std::string paperSize,
                                   std::string paperColor, std::string paperType,
                                   std::string printingOption, std::string tray8Inserter,
                                   std::string units, int32_t customLength, int32_t customWidth,
                                   int32_t kind, int32_t state)
    : CSPElement(std::move(paperSize), std::move(paperColor), std::move(paperType),
                 std::move(units), customLength, customWidth, kind, state),
      m_coverOption(std::move(coverOption)),
      m_printingOption(std::move(printingOption)),
      m_tray8Inserter(std::move(tray8Inserter)) {}

bool CSP_CoverElement::IsDifferent(const CSPElement* o) const {
  // The kind is tested first, so the getters below are compared only between entries of one kind.
  // A front cover and a back cover therefore differ even with equal options, although both use
  // this class.
  if (o == nullptr || o->GetKind() != GetKind()) return true;
  // The selection state is left out on purpose of the result: two entries that differ only in
  // being selected count as equal. A new member must be added here, or changes to it go unnoticed.
  return o->GetCoverOption() != GetCoverOption() || o->GetPaperSize() != GetPaperSize() ||
         o->GetPaperColor() != GetPaperColor() || o->GetPaperType() != GetPaperType() ||
         o->GetCoverPrintingOption() != GetCoverPrintingOption() ||
         o->GetTray8Inserter() != GetTray8Inserter() || o->GetUnits() != GetUnits() ||
         o->GetCustomLength() != GetCustomLength() || o->GetCustomWidth() != GetCustomWidth();
}

std::unique_ptr<CSPElement> CSP_CoverElement::Clone() const {
  // Uses the copy constructor, so kind and selection state are copied too; the caller owns the new
  // entry.
  return std::make_unique<CSP_CoverElement>(*this);
}

// The kind is not a parameter but fixed to kSPInsert, so an insert cannot be created under another
// kind.
CSP_InsertElement::CSP_InsertElement(std::string insertOption, std::string paperSize,
                                     std::string paperColor, std::string paperType,
                                     std::string tray8Inserter, std::string units, int32_t quantity,
                                     int32_t page, int32_t customLength, int32_t customWidth,
                                     int32_t state)
    : CSPElement(std::move(paperSize), std::move(paperColor), std::move(paperType),
                 std::move(units), customLength, customWidth, kSPInsert, state),
      m_insertOption(std::move(insertOption)),
      m_tray8Inserter(std::move(tray8Inserter)),
      m_quantity(quantity),
      m_page(page) {}

bool CSP_InsertElement::IsDifferent(const CSPElement* o) const {
  if (o == nullptr || o->GetKind() != GetKind()) return true;
  // Quantity and page count as well: the same paper before the same page with quantity 1 and
  // quantity 2 is a difference.
  return o->GetInsertOption() != GetInsertOption() || o->GetPaperSize() != GetPaperSize() ||
         o->GetPaperColor() != GetPaperColor() || o->GetPaperType() != GetPaperType() ||
         o->GetTray8Inserter() != GetTray8Inserter() || o->GetUnits() != GetUnits() ||
         o->GetInsertQuantity() != GetInsertQuantity() || o->GetInsertPage() != GetInsertPage() ||
         o->GetCustomLength() != GetCustomLength() || o->GetCustomWidth() != GetCustomWidth();
}

std::unique_ptr<CSPElement> CSP_InsertElement::Clone() const {
  return std::make_unique<CSP_InsertElement>(*this);
}

// The state comes before the duplex option and the page range here, while in the other two classes
// it is the last parameter.
CSP_ExceptionElement::CSP_ExceptionElement(std::string paperSize, std::string paperColor,
                                           std::string paperType, std::string units,
                                           int32_t customLength, int32_t customWidth, int32_t state,
                                           std::string duplexOption, int32_t firstPage,
                                           int32_t lastPage)
    : CSPElement(std::move(paperSize), std::move(paperColor), std::move(paperType),
                 std::move(units), customLength, customWidth, kSPException, state),
      m_duplexOption(std::move(duplexOption)),
      m_firstPage(firstPage),
      m_lastPage(lastPage) {}

bool CSP_ExceptionElement::IsDifferent(const CSPElement* o) const {
  if (o == nullptr || o->GetKind() != GetKind()) return true;
  // Both ends of the page range are compared, so pages 3 to 5 and pages 3 to 6 differ even when
  // paper and duplex option are equal.
  return o->GetPaperSize() != GetPaperSize() || o->GetPaperColor() != GetPaperColor() ||
         o->GetPaperType() != GetPaperType() || o->GetExceptionDuplex() != GetExceptionDuplex() ||
         o->GetUnits() != GetUnits() || o->GetFirstPage() != GetFirstPage() ||
         o->GetLastPage() != GetLastPage() || o->GetCustomLength() != GetCustomLength() ||
         o->GetCustomWidth() != GetCustomWidth();
}

std::unique_ptr<CSPElement> CSP_ExceptionElement::Clone() const {
  // Returns an independent copy with its own strings, so later changes to one entry do not reach
  // the other.
  return std::make_unique<CSP_ExceptionElement>(*this);
}

}  // namespace Qvpf
