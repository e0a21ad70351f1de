// platform/include/host/spoolfile.h - the spooled road: a printer DC's job recorded, then
// played by the spooler
// On a printer whose data type is "NT EMF 1.008" the application's printer DC does not
// run the job in its own PDEV: that PDEV only answers (escapes, the DC's sizes), while
// the pages, their drawing, the document's escapes without output and its resets go to a
// spool file of the job. When the document ends, the spooler's print processor plays the
// file into a PDEV of its own (in the spooler's process), and that PDEV writes the job.
// The spool file is this stand-in's own format: a header, then records (StartDoc first,
// EndDoc last), each a 16-bit operation, 16 zero bits, a 32-bit payload size and the
// payload, all little-endian; texts are a 32-bit count and UTF-16 units, byte blocks a
// 32-bit count and the bytes.
#pragma once

#include "host/printhost.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace host {

/// The data type of the spooled road.
inline constexpr char16_t kEmfDatatype[] = u"NT EMF 1.008";
/// The spool file's first four bytes: "QVSF".
inline constexpr uint32_t kSpoolFileMagic = 0x46535651u;
inline constexpr uint32_t kSpoolFileVersion = 1;

/// One recorded call.
struct SpoolRecord {
  enum class Op : uint16_t {
    StartDoc = 1,  ///< text: the document; data: the DC's DEVMODE; code: the job id
    StartPage,     ///<
    EndPage,       ///<
    Reset,         ///< data: the DEVMODE (empty: the current one)
    Escape,        ///< code: the escape; data: its input
    Brush,         ///< brush: the id; brushSpec
    Clip,          ///< rects (none: no clip)
    Fill,          ///< brush, figures, code: the fill mode
    Stroke,        ///< brush, figures, width
    StrokeFill,    ///< brush (stroke), brush2 (fill), figures, width
    Line,          ///< brush, from, to
    DeviceText,    ///< code: the face, em, brush, from: the origin, text, width: escapement
    TrueTypeText,  ///< family, em, brush, from: the origin, text, width: escapement
    BitBlt,        ///< image, rect, code: the ROP4, brush (may be empty)
    CopyBits,      ///< image, from: where
    Stretch,       ///< image, rect
    StretchRop,    ///< image, rect, brush, code: the ROP4
    PlgBlt,        ///< image, corners
    Alpha,         ///< image, rect, code: the constant alpha, flag: per pixel
    Transparent,   ///< image, rect, code: the transparent colour
    Gradient,      ///< rect, code: from colour, code2: to colour, flag: vertical
    EndDoc,        ///<
  };
  SpoolRecord() = default;
  explicit SpoolRecord(Op o) : op(o) {}
  Op op = Op::StartDoc;
  std::u16string text;
  std::u16string family;
  std::string brush, brush2;
  std::vector<uint8_t> data;
  ULONG code = 0, code2 = 0;
  LONG width = 0;
  double em = 0;
  bool flag = false;
  std::vector<FigureSpec> figures;
  std::vector<RECTL> rects;
  RECTL rect{};
  POINTL from{}, to{};
  POINTFIX corners[3]{};
  ImageSpec image;
  BrushSpec brushSpec;
};

/// The name of an operation ("StartDoc", "Escape", ...).
const char* spoolOpName(SpoolRecord::Op op);

/// The records laid out as a spool file.
std::vector<uint8_t> writeSpoolFile(const std::vector<SpoolRecord>& records);
/// A spool file's records; nullopt with \p why set when the bytes are not a whole spool
/// file (a wrong header, a record that runs past its size or the file, an unknown
/// operation, StartDoc not first or EndDoc not last, a value out of the host's limits).
std::optional<std::vector<SpoolRecord>> readSpoolFile(std::span<const uint8_t> bytes,
                                                      std::string* why = nullptr);

/// Where the spooler keeps the spool file of a job:
/// "C:\Windows\System32\spool\PRINTERS\<job, 5 digits>.SPL".
std::u16string spoolFilePath(DWORD jobId);
/// Keeps the spool files of printed jobs ("Keep printed documents"); resetAll(): off.
void setKeepSpoolFiles(bool keep);

/// While set, a spooled job waits after its document ends (a paused printer) until
/// despoolJob plays it; resetAll(): off.
void setSpoolerHoldsJobs(bool hold);
bool spoolerHoldsJobs();

/// The print processor: plays the job's spool file into a new PDEV of the printer's
/// rendering plug-in, which writes into that job, in the spooler's process (the process
/// image is spoolsv.exe meanwhile). Deletes the file afterwards unless kept. A file that
/// cannot be read, or a call the PDEV refuses, ends the job as aborted: false with \p why.
bool despoolJob(std::u16string_view printer, DWORD jobId, std::string* why = nullptr);

}  // namespace host
