// pf/jobticket/src/jclitem_jobinfo.cpp - job-information comment items

#include "qvjobticket/jclitem_jobinfo.h"

#include "qvpf/codepage.h"
#include "qvpf/devicemodelmgr.h"
#include "win/error.h"

#include <string>

namespace Qvpf {

namespace jclitem_jobinfo_detail {

// Writes a block of PJL comment lines that restate the job's settings, such as job type, copies,
// duplexing, colour and finishing, as key and value pairs. Output reads option names from the
// device model manager through Read, turns them into fixed words by comparison or with the tables
// that Lookup searches, and hands each pair to WriteKey, which converts and checks the value. A
// setting that cannot be read just drops its line. Fax and form jobs get a shorter block without
// copies, duplex, booklet, staple and punch entries.
struct OptionValue {
  const char* option;
  const char* value;
};
// Every other option of "OutputColor" is "UNICOLOR", of "MultipleUp" "1".
constexpr OptionValue kColorModes[] = {
    {"Auto", "COLOR"},
    {"Gray", "GRAYSCALE"},
    {"DualColorRed", "BICOLOR"},
    {"DualColorGreen", "BICOLOR"},
    {"DualColorBlue", "BICOLOR"},
    {"DualColorCyan", "BICOLOR"},
    {"DualColorMagenta", "BICOLOR"},
    {"DualColorYellow", "BICOLOR"},
};
constexpr OptionValue kNupValues[] = {
    {"2Up", "2"}, {"4Up", "4"}, {"6Up", "6"}, {"9Up", "9"}, {"16Up", "16"},
};

template <size_t N>
const char* Lookup(const OptionValue (&table)[N], const std::string& option, const char* other) {
  for (const auto& row : table) {
    if (option == row.option) return row.value;
  }
  return other;
}

bool Read(IDeviceModelMgr* manager, const char* feature, std::string& value) {
  return manager != nullptr && manager->GetOptionString(feature, value) == S_OK;
}

}  // namespace jclitem_jobinfo_detail

namespace jjid = jclitem_jobinfo_detail;

// Drops the whole line, not just the bad characters, when the value holds a C1 control or
// SanitizeJclValue rejects it. The key is appended unchecked, so pass literals.
void CJclItem_JobInfoComments::WriteKey(std::string& header, std::string_view key,
                                        std::string_view value) const {
  if (HasC1ControlUtf8(value)) return;
  std::string ansi = Utf8ToAnsi(std::string(value));
  if (!SanitizeJclValue(ansi, true)) return;
  header.append("@PJL COMMENT QVJOBINFO ").append(key).append("=").append(ansi).append(m_lineEnd);
}

void CJclItem_JobInfoComments::Output(std::string& header) {
  if (m_pdlKind == kJclPdlPclXl || m_pdlKind == kJclPdlPlw) return;
  if (IsOptionValue("pfsst_DevicePF", "Tolvar")) return;
  IDeviceModelMgr* m = m_manager;
  std::string option;
  WriteKey(header, "VERSION", "1.3.0");
  // BEGIN and END bypass WriteKey and no return lies between them, so an opened block is closed
  // whatever fails to read.
  header.append("@PJL COMMENT QVJOBINFO BEGIN").append(m_lineEnd);
  if (jjid::Read(m, "OutputPSLevel", option))
    WriteKey(header, "PDLTYPE", "PDL[POSTSCRIPT]:VERSION[" + option + "]");
  bool shortBlock = false;
  if (jjid::Read(m, "JobType", option)) {
    // Stays false when the job type is unreadable, so such a job gets the full block without a
    // JOBTYPE line.
    shortBlock = option == "Fax" || option == "Form";
    WriteKey(header, "JOBTYPE",
             option == "Fax"    ? "DIRECTFAX"
             : option == "Form" ? "FORMREGISTRATION"
                                : "PRINT");
  }
  std::string copies, collate, deviceCollate;
  if (!shortBlock && jjid::Read(m, "Copies", copies) && jjid::Read(m, "Collate", collate) &&
      jjid::Read(m, "DeviceCollate", deviceCollate)) {
    std::string jobCopies = "1", pageCopies = "1";
    // Five copies give PAGECOPIES=5 uncollated, and JOBCOPIES=5 when the device collates. Collated
    // without device collation, both stay 1.
    if (collate == "Off") {
      pageCopies = copies;
    } else if (deviceCollate == "True") {
      jobCopies = copies;
    }
    WriteKey(header, "JOBCOPIES", jobCopies);
    WriteKey(header, "PAGECOPIES", pageCopies);
  }
  if (!shortBlock) {
    std::string booklet;
    // A booklet overrides the Duplex option, which is read only when this test fails.
    if (jjid::Read(m, "BookletLayout", booklet) && booklet == "On") {
      WriteKey(header, "DUPLEXTYPE", "TUMBLE");
    } else if (jjid::Read(m, "Duplex", option)) {
      WriteKey(header, "DUPLEXTYPE",
               option == "None"             ? "SIMPLEX"
               : option == "DuplexLongEdge" ? "DUPLEX"
                                            : "TUMBLE");
    }
  }
  if (jjid::Read(m, "OutputColor", option))
    WriteKey(header, "COLORMODE", jjid::Lookup(jjid::kColorModes, option, "UNICOLOR"));
  if (jjid::Read(m, "MultipleUp", option))
    WriteKey(header, "NUP", jjid::Lookup(jjid::kNupValues, option, "1"));
  if (!shortBlock) {
    if (jjid::Read(m, "PageLayout", option)) {
      if (option != "Booklet") {
        WriteKey(header, "BOOKLETTYPE", "TYPE[NOBOOKLET]");
      } else if (jjid::Read(m, "Divide", option)) {
        std::string type;
        std::string threshold;
        if (option == "AutoSubsets") {
          type = "TYPE[AUTODIVIDE]";
          if (jjid::Read(m, "MaxBookletNumber", threshold) &&
              threshold.find('_') != std::string::npos) {
            // Keeps the text after the last underscore, so a value such as "Max_20" gives
            // THRESHOLD[20]. Without an underscore the type is still written, with no threshold.
            type += ":THRESHOLD[" + threshold.substr(threshold.rfind('_') + 1) + "]";
          }
        } else if (option == "CustomSubsets") {
          type = "TYPE[MANUALDIVIDE]";
          if (jjid::Read(m, "SheetsPerSubsets", threshold)) type += ":THRESHOLD[" + threshold + "]";
        } else {
          type = "TYPE[NONEDIVIDE]";
        }
        WriteKey(header, "BOOKLETTYPE", type);
      }
    }
    if (jjid::Read(m, "StapleInMenu", option))
      WriteKey(header, "STAPLE", option == "Off" ? "OFF" : "ON");
    if (jjid::Read(m, "PunchHoleInMenu", option))
      WriteKey(header, "PUNCH", option == "None" ? "OFF" : "ON");
  }
  header.append("@PJL COMMENT QVJOBINFO END").append(m_lineEnd);
}

}  // namespace Qvpf
