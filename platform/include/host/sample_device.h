// platform/include/host/sample_device.h - the sample device of tests/fixtures
// One printer, "Ravelline TQ7140", that every subsystem's tests use: its driver folder
// (description files, ".cfg", GPD, PPD, resource library, images) is copied from
// tests/fixtures/ravelline_tq7140 into the host root and installed as a printer.
#pragma once

#include "host/host.h"
#include "win/types.h"

#include <filesystem>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// The fixtures folder: the environment variable QV_FIXTURES_DIR, else the source tree's
/// tests/fixtures.
std::filesystem::path fixturesDir();

/// Copies the real folder \p from with everything below it to the Windows folder
/// \p windowsFolder (made when missing). \returns false when \p from is missing.
bool copyIntoRoot(const std::filesystem::path& from, std::u16string_view windowsFolder);

/// The printer's files of the sample (its folder without the scanner's scan/, twain/ and
/// wia/) into the Windows folder \p windowsFolder; uipictures/ there is a link to the
/// fixtures' own (a copy where no link can be made), so a test never writes into it.
/// \returns false when the fixtures or the root are missing or a file is not copied.
bool installSampleFiles(std::u16string_view windowsFolder);


/// Which core driver the installed printer runs on.
enum class CoreDriver { Unidrv, PScript5 };

inline constexpr char16_t kSamplePrinterName[] = u"Ravelline TQ7140";
inline constexpr char16_t kSampleDriverName[] = u"Ravelline TQ7140 PCL";
inline constexpr char16_t kSamplePsDriverName[] = u"Ravelline TQ7140 PS";
/// The stand-in core drivers' private part at the start of the DEVMODE's driver data:
/// a DWORD signature ("UNID" / "PSCR" as text), its size in the 16-bit field where the
/// real core keeps it (devmode.h), and from the options offset one byte per core feature
/// (in the GPD's or PPD's order): the selected option's index + 1, 0 for the default.
/// PScript5 keeps the "%CustomPageSize" numbers (width, height, width and height offsets
/// in points, feed direction) as five LONGs in the part's last 20 bytes (host/printcore.h).
inline constexpr WORD kUnidrvCorePrivateSize = 144;
inline constexpr WORD kPScriptCorePrivateSize = 248;
inline constexpr size_t kUnidrvCoreOptionsOffset = 16;
inline constexpr size_t kPScriptCoreOptionsOffset = 120;

/// A default DEVMODE of \p printerName on \p core (A4, portrait, one copy, collated, 600
/// dpi, colour) with the core's private part, as bytes.
std::vector<uint8_t> defaultDevmode(std::u16string_view printerName, CoreDriver core);

/// The printer-driver folder of the platform, where the driver's files are copied.
inline constexpr char16_t kDriverFolder[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";

/// installSampleFiles into kDriverFolder, then adds the printer "Ravelline
/// TQ7140" (local, on the \p core given) with its driver information, a default DEVMODE
/// with the core's private part, and its forms. \returns the printer name; an existing
/// printer of that name is replaced.
std::u16string installSampleDevice(CoreDriver core = CoreDriver::Unidrv);

/// Takes the help file (tq7140.chm, the last dependent file) off the sample printer's
/// driver information, for tests of a driver without one; the file stays in the folder.
void removeSampleHelpFile();

/// Adds the printer as installSampleDevice does, over the driver files already in
/// kDriverFolder without copying them again: a tool's later run over the same root
/// (QV_HOST_ROOT) sees the files, and their times, that its first run installed.
std::u16string addSamplePrinter(CoreDriver core = CoreDriver::Unidrv);

}  // namespace host
