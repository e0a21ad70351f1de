// pf/framework/src/log/log_dump.cpp - dumps of the public DEVMODE and its dmFields
// Each line is the field name left-aligned in 25 columns, "=  " and the value.

#include "qvpf/codepage.h"
#include "qvpf/log.h"

#include <cstddef>

namespace Qvpf {

namespace {

/// At most \p count characters of \p text, up to its first null, in UTF-8.
std::string FixedText(const WCHAR* text, size_t count) {
  // The bound matters because a fixed DEVMODE name may fill its array with no null. An array
  // starting "AB" and a null gives n = 2; a full one gives n = count.
  size_t n = 0;
  while (n < count && text[n] != 0) ++n;
  return WideToUtf8(std::u16string(text, n));
}

// One row per reported bit of dmFields. The order of the rows is the order of the lines in the
// log.
struct FieldFlag {
  DWORD bit;
  const char* name;
};

// Spellings as the log has always written them.
constexpr FieldFlag kFieldFlags[] = {
    {0x1, "dmOrientation"},
    {0x2, "dmPaperSize"},
    {0x4, "dmPaperLength"},
    {0x8, "dmPaperWidth"},
    {0x10, "dmScale"},
    {0x20, "dmPosition"},
    {0x40, "dmNup"},
    {0x80, "dmDisplayOrientation"},
    {0x100, "dmCopies"},
    {0x200, "dmDefaultSource"},
    {0x400, "dmPrintQuality"},
    {0x800, "dmColor"},
    {0x1000, "dmDuplex"},
    {0x2000, "dmYResolution"},
    {0x4000, "dmTTOption"},
    {0x8000, "dmCollate"},
    {0x10000, "dmFormName"},
    {0x20000, "dmLogPixels"},
    {0x40000, "dmBitsPerPel"},
    {0x80000, "dmPelsWidth"},
    {0x100000, "dmPelsheight"},
    {0x200000, "dmDisplayFlags"},
    {0x400000, "dmDisplayFrequen"},
    {0x800000, "dmICMMetHod"},
    {0x1000000, "dmICMintent"},
    {0x2000000, "dmMediaType"},
    {0x4000000, "dmDitherType"},
    {0x10000000, "dmPanningHeight"},
    {0x20000000, "dmDisplayFixedOutPut"},
};

void WriteHeading(CLog& log, const char* heading) {
  log << heading << '\n';
  // Pushes the heading out at once as a write of its own, ahead of the value lines.
  log.flush();
}

}  // namespace

// Writes the members whether or not dmFields marks them as set, so read the values together with
// DumpDmFields. It does not consult dmSize, so the caller must pass a structure that is complete
// up to dmPanningHeight.
void DumpPublicDevmode(CLog& log, const DEVMODEW& dm) {
  WriteHeading(log, "<PublicDevmode>");
  WriteDumpLine(log, "dmDeviceName", FixedText(dm.dmDeviceName, CCHDEVICENAME));
  WriteDumpLine(log, "dmSpecVersion", dm.dmSpecVersion);
  WriteDumpLine(log, "dmDriverVersion", dm.dmDriverVersion);
  WriteDumpLine(log, "dmSize", dm.dmSize);
  WriteDumpLine(log, "dmDriverExtra", dm.dmDriverExtra);
  // The raw mask; DumpDmFields spells out its bits by name.
  WriteDumpLine(log, "dmFields", dm.dmFields);
  // In the Windows structure the paper and orientation members share storage with the display
  // position, so for a display DEVMODE these lines show other data.
  WriteDumpLine(log, "dmOrientation", dm.dmOrientation);
  WriteDumpLine(log, "dmPaperSize", dm.dmPaperSize);
  WriteDumpLine(log, "dmPaperLength", dm.dmPaperLength);
  WriteDumpLine(log, "dmPaperWidth", dm.dmPaperWidth);
  WriteDumpLine(log, "dmScale", dm.dmScale);
  WriteDumpLine(log, "dmCopies", dm.dmCopies);
  WriteDumpLine(log, "dmDefaultSource", dm.dmDefaultSource);
  WriteDumpLine(log, "dmPrintQuality", dm.dmPrintQuality);
  WriteDumpLine(log, "dmColor", dm.dmColor);
  WriteDumpLine(log, "dmDuplex", dm.dmDuplex);
  WriteDumpLine(log, "dmYResolution", dm.dmYResolution);
  WriteDumpLine(log, "dmTTOption", dm.dmTTOption);
  WriteDumpLine(log, "dmCollate", dm.dmCollate);
  WriteDumpLine(log, "dmFormName", FixedText(dm.dmFormName, CCHFORMNAME));
  WriteDumpLine(log, "dmLogPixels", dm.dmLogPixels);
  WriteDumpLine(log, "dmBitsPerPel", dm.dmBitsPerPel);
  WriteDumpLine(log, "dmPelsWidth", dm.dmPelsWidth);
  WriteDumpLine(log, "dmPelsHeight", dm.dmPelsHeight);
  // Shares its storage with dmNup, so for a printer this line carries the pages-per-sheet setting.
  WriteDumpLine(log, "dmDisplayFlags", dm.dmDisplayFlags);
  WriteDumpLine(log, "dmDisplayFrequency", dm.dmDisplayFrequency);
  WriteDumpLine(log, "dmICMMethod", dm.dmICMMethod);
  WriteDumpLine(log, "dmICMIntent", dm.dmICMIntent);
  WriteDumpLine(log, "dmMediaType", dm.dmMediaType);
  WriteDumpLine(log, "dmDitherType", dm.dmDitherType);
  WriteDumpLine(log, "dmReserved1", dm.dmReserved1);
  WriteDumpLine(log, "dmReserved2", dm.dmReserved2);
  WriteDumpLine(log, "dmPanningWidth", dm.dmPanningWidth);
  WriteDumpLine(log, "dmPanningHeight", dm.dmPanningHeight);
}

// Writes a line for each table row, set or not, so two dumps can be compared line by line. A mask
// of 0x103 gives ON for dmOrientation, dmPaperSize and dmCopies, and OFF for the other rows.
void DumpDmFields(CLog& log, const DEVMODEW& dm) {
  WriteHeading(log, "<dmFields>");
  for (const FieldFlag& f : kFieldFlags)
    WriteDumpLine(log, f.name, (dm.dmFields & f.bit) != 0 ? "ON" : "OFF");
}

}  // namespace Qvpf
