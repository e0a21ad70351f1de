// pf/jobticket/src/jclitem_fixed.cpp - the items of one fixed line

#include "qvjobticket/jclitem_fixed.h"

#include "qvpf/devicemodelmgr.h"
#include "qvpf/jobinfo.h"

namespace Qvpf {

namespace jclitem_fixed_detail {

// Holds the two spellings of one language line, both without a line end, which the item adds when
// it picks one.
struct LanguageLine {
  const char* shortForm;  // mode 1
  const char* pjlForm;    // modes 2 and 3
};
// By JclPdlKind.
constexpr LanguageLine kLanguages[] = {
    {"@PL>PostScript", "@PJL ENTER LANGUAGE=POSTSCRIPT"},
    {"@PL>PCLXL", "@PJL ENTER LANGUAGE=PCLXL"},
    {"@PL>PLW", "@PJL ENTER LANGUAGE=PLW"},
    {"@PL>HBPL", "@PJL ENTER LANGUAGE=HBPL"},
};

}  // namespace jclitem_fixed_detail

void CJclItem_UEL::Output(std::string& header) {
  // No line end follows, so the next item's text starts right behind it.
  if (m_mode != kJclModeNone) header.append(kJclUel);
}

void CJclItem_EOJ::Output(std::string& header) {
  if (m_mode == kJclModeNone) return;
  header.append(m_mode == kJclModeAttrList ? "@EOJO" : "@PJL EOJ").append(m_lineEnd);
}

void CJclItem_JobMode::Output(std::string& header) {
  if (m_mode == kJclModeNone) return;
  // PostScript on Tolvar gets no job mode line in any mode. The option is looked up only for
  // PostScript.
  if (m_pdlKind == kJclPdlPostScript && IsOptionValue("pfsst_DevicePF", "Tolvar")) return;
  switch (m_mode) {
    case kJclModeAttrList: header.append("@JOMO=PRINTER"); break;
    case kJclModePjl: header.append("@PJL SET JOBMODE=PRINTER"); break;
    // Reached by the modes other than none, attribute list and PJL. Only here does a fax job get a
    // mode of its own.
    default:
      header.append(GetJobType() == kJclJobFax ? "@PJL JOB MODE=DIRECTFAX"
                                               : "@PJL JOB MODE=PRINTER");
      break;
  }
  header.append(m_lineEnd);
}

void CJclItem_EnterLanguage::Output(std::string& header) {
  namespace d = jclitem_fixed_detail;
  // The PDL kind is used directly as an index, so both ends are checked. With four rows, kinds 0
  // to 3 pass and others write nothing; a new kind needs its row at the matching place.
  if (m_mode == kJclModeNone || m_pdlKind < 0 ||
      m_pdlKind >= static_cast<int32_t>(std::size(d::kLanguages)))
    return;
  const auto& line = d::kLanguages[m_pdlKind];
  header.append(m_mode == kJclModeAttrList ? line.shortForm : line.pjlForm).append(m_lineEnd);
}

void CJclItem_StringCodeSet::Output(std::string& header) {
  if (m_utf8) WritePjlSet(header, "STRINGCODESET", "UTF8", false);
}

void CJclItem_HostAddress::Output(std::string& header) {
  WriteJobAttrText(header, std::u16string_view(GetRecordText(JobInfoField::HostAddressBjcl)));
}

}  // namespace Qvpf
