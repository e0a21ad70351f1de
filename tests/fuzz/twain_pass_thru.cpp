// tests/fuzz/twain_pass_thru.cpp - pass-through requests through a data-source session
// The input is the request's direction (8 bits), the bytes it claims for its record
// (8 bits), the record's first byte, what the device answers (0 or an error, 8 bits) and
// the event record the device writes. The application's buffer is exactly as long as
// claimed, so that a record read or written past the claim is found.

#include "fuzz_reader.h"
#include "fuzz_twain.h"

#include "host/system.h"
#include "host/twain.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!qvfuzz::OpenTwainSession()) __builtin_trap();
  // The source waits between its tries of a busy device: on a stopped clock it does not.
  host::setClock(SYSTEMTIME{2026, 12, 3, 16, 12, 0, 0, 0});
  host::setSleepAdvancesClock(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Reader in(data, size);
  const auto direction = in.Take<uint8_t>();
  const auto claimed = in.Take<uint8_t>();
  const auto kind = in.Take<uint8_t>();
  const auto answer = in.Take<int8_t>();
  auto& device = host::twainOutside().device;
  device.scannerEvent.assign(in.data(), in.data() + in.size());
  device.scannerEventEx = device.scannerEvent;
  device.eventResults.clear();
  device.eventResults.push_back(answer);
  std::vector<uint8_t> record(claimed, 0);
  if (!record.empty()) record[0] = kind;
  TW_PASSTHRU pass{};
  pass.Direction = static_cast<int8_t>(direction);
  pass.pData = record.empty() ? nullptr : record.data();
  pass.DataBytes = claimed;
  DsEntry(&qvfuzz::TwainApp(), DG_CONTROL, DAT_PASSTHRU, MSG_GET, &pass);
  if (pass.DataBytesXfered > pass.DataBytes) __builtin_trap();
  return 0;
}
