// pf/ui/include/qvui/faxcover/faxcoversheet.h - page opening and closing of the fax cover page
// The cover page is the opening, the content a page writer drew, then the closing, all in
// the caller's ByteBlock. The PostScript opening puts the origin at the top left, y down,
// one unit per device dot; the PCL XL one knows the papers "A4" and "Letter".
#pragma once

#include "qvui/pagewriter/bytebuffer.h"

#include <cstdint>
#include <string_view>

namespace Qvpf {

struct FaxPaperSize {
  int32_t width = 0, height = 0;  ///< micrometres
};
struct FaxResolution {
  int32_t x = 0, y = 0;  ///< dots per inch
};

class IDFaxCoverSheetInjection {
 public:
  virtual ~IDFaxCoverSheetInjection() = default;
  /// Appends the page opening to \p out. \returns false, with nothing appended, when the
  /// page cannot be opened for these values.
  virtual bool BeginCoverPage(std::string_view paper, const FaxPaperSize& size,
                              const FaxResolution& resolution, ByteBlock& out) = 0;
  /// Appends the page closing to \p out.
  virtual bool EndCoverPage(ByteBlock& out) = 0;
};

class CDFaxCoverSheetInjection_PS : public IDFaxCoverSheetInjection {
 public:
  /// The paper name is not used; false for a resolution that is not positive.
  bool BeginCoverPage(std::string_view paper, const FaxPaperSize& size,
                      const FaxResolution& resolution, ByteBlock& out) override;
  bool EndCoverPage(ByteBlock& out) override;
};

class CDFaxCoverSheetInjection_PCL : public IDFaxCoverSheetInjection {
 public:
  /// Size and resolution are not used; false for a paper other than "A4" and "Letter".
  bool BeginCoverPage(std::string_view paper, const FaxPaperSize& size,
                      const FaxResolution& resolution, ByteBlock& out) override;
  bool EndCoverPage(ByteBlock& out) override;
};

}  // namespace Qvpf
