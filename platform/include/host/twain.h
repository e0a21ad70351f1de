// platform/include/host/twain.h - the TWAIN host: execution state and the outside
// libraries of the scanner's software set
// The stand-ins of the device, OEM, colour-filter and resource libraries (platform/outside)
// read their answers from here and count their calls, so tests script the scanner.
#pragma once

#include "host/host.h"
#include "win/types.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace host {

/// The last SetThreadExecutionState flags (0 after a reset).
DWORD threadExecutionState();

/// A capability record that the device library answers in place of its own or of the one
/// the data source registers: the bytes its three pointers point at (an empty vector is a
/// null pointer) and its fields as stored.
struct TwainCapRecordScript {
  uint16_t cap = 0;
  uint16_t itemType = 0;
  uint16_t getContainer = 5;      ///< TWON_ONEVALUE
  uint16_t currentContainer = 5;  ///< TWON_ONEVALUE
  uint32_t querySupport = 0x1F;   ///< all five
  uint32_t valueCount = 0, defaultCount = 1, currentCount = 1;
  std::vector<uint8_t> values, defaultValue, currentValue;
};

/// A page image the scanner reads from the feeder: rows from the top, three bytes a
/// pixel in red, green, blue order, at \p dpi; beyond it the page is white.
struct TwainPageImage {
  int width = 0, height = 0;
  double dpi = 300;
  std::vector<uint8_t> rgb;
};
/// Reads a binary PNM (P5 grey or P6 colour, maxval 255). \returns false when it is not one.
bool readPnmPage(const std::string& bytes, double dpi, TwainPageImage& page);

/// The built-in test page at \p xInch, \p yInch: white, black stripes (0.2-0.3 in across
/// and every inch's last tenth down), a grey patch (1-2 in both ways, 128) and a colour
/// patch (3-4 in across, 1-2 in down; red 200, green 40, blue 60). Red, green, blue order.
void twainTestPagePixel(double xInch, double yInch, uint8_t rgb[3]);

/// What the scan functions of the device library answer. Every queue gives the result of
/// the next call in turn; an empty one answers as the device would.
struct TwainScanScript {
  std::deque<int32_t> reserveResults, startResults, blockSizeResults, getImageResults;
  /// ReserveUnit answers -9 unless the parameters carry this password (when checked).
  bool checkPassword = false;
  std::u16string expectedPassword;
  /// The size the device settles on (rcScanReq and rcDevice) when not 0, and its
  /// resolutions when not 0; otherwise what was asked.
  int32_t deliveredWidth = 0, deliveredHeight = 0;
  uint16_t deviceXResolution = 0, deviceYResolution = 0;
  int32_t blockLines = 0;  ///< lines a block (lOriginalImageSize); 0: the whole image
  /// Answers that replace the next lOriginalImageSize values and delivered byte counts.
  std::deque<int64_t> blockSizes, deliveredBytes;
  /// The sheets of the feeder, in turn; the built-in test page when none is left.
  std::deque<TwainPageImage> pages;
  /// Called at the start of each GetImage with the block's index from 0, before the
  /// block is read, so that a test acts as a user while the scan runs.
  std::function<void(int block)> beforeBlock;
  // Calls seen.
  int reserveCalls = 0, startCalls = 0, blockSizeCalls = 0, getImageCalls = 0;
  std::vector<int> endScanFlags;
  int endWaitCalls = 0;
  std::u16string lastPassword;  ///< of the last ReserveUnit
  int32_t lastImageType = -1;
  bool lastPreview = false;
};

struct TwainDeviceScript {
  /// Results of the next ScannerOpen calls, in turn; afterwards openResult.
  std::deque<int32_t> openResults;
  int32_t openResult = 0;
  int32_t backSide = 0;  ///< out flags of ScannerOpen
  int32_t adfUnit = 1;
  int32_t documentsInFeeder = 0;
  /// Defaults of the device's own records.
  uint16_t pixelType = 2;  ///< TWPT_RGB
  uint16_t feederEnabled = 0;
  uint16_t supportedSize = 1;  ///< TWSS_A4
  uint16_t bitDepth = 24;
  double physicalWidthInches = 8.5;
  double physicalHeightInches = 11.69;
  /// Records answered in place of the library's own and the registered ones.
  std::vector<TwainCapRecordScript> replacedRecords;
  /// Whether each final scan of the feeder takes one of documentsInFeeder.
  bool feederConsumesSheets = false;
  /// What IsReserved answers: its flag and its result.
  int32_t reservedFlag = 0, isReservedResult = 0;
  /// The push-scan event records GetScannerEvent (32 bytes) and GetScannerEventExOption
  /// (96 bytes) write, and their results in turn (afterwards 0).
  std::vector<uint8_t> scannerEvent, scannerEventEx;
  std::deque<int32_t> eventResults;
  // Calls seen.
  int openCalls = 0;
  int closeCalls = 0;
  int isReservedCalls = 0, feederCalls = 0, eventCalls = 0, eventExCalls = 0;
  std::vector<std::u16string> locales;  ///< SetLocale texts
  std::u16string stiDevice;             ///< of the last ScannerOpen
  std::u16string openedBy;              ///< Windows path of the library that answered it
  TwainScanScript scan;
};

/// One VersionDialog call of the OEM library: its arguments.
struct TwainVersionDialogCall {
  HWND owner = nullptr;
  WORD version[4] = {};
  BOOL rightToLeft = FALSE;
  int last = 0;
};

struct TwainOemScript {
  std::u16string stiDevice = u"TQ7140 Scanner";
  std::u16string registryKey = u"SOFTWARE\\Tarvenic\\TQ7140 Scanner";
  std::u16string guideKey = u"SOFTWARE\\Tarvenic\\TQ7140 Scanner\\Guide";
  std::u16string dialogTitle = u"TV M318t for Ravelline TQ7140";
  std::u16string appPath = u"C:\\Users\\User\\AppData\\Roaming\\Tarvenic\\TQ7140 Scanner";
  std::string twainName = "TV M318t for Ravelline TQ7140";
  std::string manufacturer = "Tarvenic";
  std::string productFamily = "Ravelline";
  std::string colorProfile = "TQ7140.icm";
  std::vector<uint8_t> key = {0x51, 0x56, 0x37, 0x31, 0x34, 0x30};
  int favoritesLength = 32;
  /// What SetCIWindow answers: the banner's height in pixels; above 0 the control shows
  /// bitmap 4100 of the resource library beside the OEM library.
  int bannerHeight = 0;
  int openCalls = 0;  ///< Open entry point calls
  std::vector<HWND> bannerWindows;  ///< SetCIWindow's controls
  std::vector<TwainVersionDialogCall> versionDialogs;
};

struct TwainFilterScript {
  int defaultThreshold = 128;
  /// Results of ImageReduceEnlarge and ImageProcessingTwain (non-zero: success).
  int reduceResult = 1, processResult = 1;
  /// Pixels ImageProcessingTwain reports through the record's callback before it ends
  /// (its answer 0 makes the call fail).
  int progressPixels = 0;
  // Calls seen: the record bytes of the last call of each, the heights of each reduce.
  std::vector<uint8_t> lastReduceRecord, lastProcessRecord;
  std::vector<std::pair<int, int>> reduceHeights;  ///< source, target
  int reduceCalls = 0, processCalls = 0;
};

struct TwainOutside {
  TwainDeviceScript device;
  TwainOemScript oem;
  TwainFilterScript filter;
};

/// The scripted outside libraries; back to these defaults on resetAll().
TwainOutside& twainOutside();

}  // namespace host
