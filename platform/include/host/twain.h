// platform/include/host/twain.h - the TWAIN host: execution state and the outside
// libraries of the scanner's software set
// The stand-ins of the device, OEM, colour-filter and resource libraries (platform/outside)
// read their answers from here and count their calls, so tests script the scanner.
#pragma once

#include "host/host.h"
#include "win/types.h"

#include <cstdint>
#include <deque>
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
  // Calls seen.
  int openCalls = 0;
  int closeCalls = 0;
  std::vector<std::u16string> locales;  ///< SetLocale texts
  std::u16string stiDevice;             ///< of the last ScannerOpen
  std::u16string openedBy;              ///< Windows path of the library that answered it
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
  int openCalls = 0;  ///< Open entry point calls
};

struct TwainFilterScript {
  int defaultThreshold = 128;
};

struct TwainOutside {
  TwainDeviceScript device;
  TwainOemScript oem;
  TwainFilterScript filter;
};

/// The scripted outside libraries; back to these defaults on resetAll().
TwainOutside& twainOutside();

}  // namespace host
