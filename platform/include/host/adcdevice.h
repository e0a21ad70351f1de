// platform/include/host/adcdevice.h - the device behind the device-configuration libraries
// The network library (exports "QVZADC_...") and the local library (seven "PiI..." exports)
// of the device's software set are real shared libraries of platform/outside/adc, built as
// adcnet and adclocal (adclocal_nodata lacks PiIGetDataString) and installed into a driver
// folder by the tests. Both answer from the scripts here and record what they were asked;
// resetAll() restores the defaults.
#pragma once

#include "host/host.h"
#include "win/types.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

/// One tray as the device reports it (sizes in thousandths of a millimetre).
struct AdcTray {
  uint32_t kind = 3;  ///< 5 bypass tray, 3 ordinary tray
  uint32_t scanSize = 0;
  uint32_t feedSize = 0;
  std::string mediaType;  ///< copied into 64 bytes; longer names fill them unterminated
  std::string colour;
  uint32_t mediumSizeCode = 0;  ///< the Ex record's last field
};

/// One export call of the network library, its arguments as texts (numbers in decimal,
/// null texts as "(null)").
struct AdcCall {
  std::string name;
  std::vector<std::string> args;
};

struct AdcNetworkScript {
  std::map<std::string, int32_t> integers;   ///< GetValueInteger/UInteger answers by name
  std::map<std::string, bool> booleans;      ///< GetValueBoolean answers by name
  std::map<std::string, std::string> texts;  ///< GetValueString answers by name
  /// GetValueString copies at most this many bytes of a text (256 for "_QVZADC_NetworkAddress",
  /// 32 for "_QVZADC_CommunityName", 256 else), without a terminator when it is that long.
  std::vector<AdcTray> trays;        ///< GetInputTrayInfo records
  std::vector<AdcTray> traysEx;      ///< GetInputTrayInfoEx records
  bool exAnswered = false;           ///< whether the Ex count and records are answered
  std::optional<uint32_t> trayCount; ///< the plain count reported (default: trays.size())
  /// Result of an export by name ("QVZADC_SelectDevice" -> 8); unlisted exports answer 0
  /// (1 for an unknown value name). "QVZADC_OpenDevice" other than 0 gives no handle.
  std::map<std::string, int32_t> results;
  /// Result of SetAttribute by attribute name, before `results`.
  std::map<std::string, int32_t> attributeResults;

  // What was seen.
  std::vector<AdcCall> calls;
  std::map<std::string, std::string> attributes;  ///< attribute name -> value text
  int attaches = 0;                               ///< DllMain process attaches
  int detaches = 0;
};

/// One target of the local library.
struct AdcLocalTarget {
  std::u16string name;
  uint32_t port = 0;      ///< PiIGetPortNumber
  std::u16string model;   ///< its "MDL" data string (copied into 33 units, terminated)
};

struct AdcLocalScript {
  std::vector<AdcLocalTarget> targets;
  /// PiIGetSTSData answers by (section, key); a missing pair answers 0 (failure).
  std::map<std::pair<std::u16string, std::u16string>, uint32_t> sts;

  // What was seen.
  std::vector<std::string> calls;  ///< export names in call order
  std::u16string xmlDir;           ///< the folder PiISetXMLDir was given
  std::u16string target;           ///< the target PiISetTarget chose last
  int attaches = 0;
  int detaches = 0;
};

/// The scripts of the two libraries.
AdcNetworkScript& adcNetwork();
AdcLocalScript& adcLocal();

}  // namespace host
