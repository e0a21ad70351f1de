// tests/pf/support/sample_devdata.h - the sample device's device-data pair
// tq7140.ddd and tq7140.cdd in tests/fixtures/ravelline_tq7140 are this pair as written by
// make_sample_devdata; a test checks that the checked-in files still equal it.
#pragma once

#include "devdata_writer.h"

namespace pftest {

/// Format version of the sample pair: every optional field is present.
inline constexpr uint32_t kSampleDevDataVersion = 8192;

/// The font data of sample font record 1, 2 or 3 (see sample_devdata.cpp).
Bytes sampleFontMetrics(int font);

/// The writer set up with the sample's records (see sample_devdata.cpp for the table);
/// with \p fonts, those font records (ids 1, 2, ...) in place of the sample's three.
DevDataWriter sampleDevDataWriter(const std::vector<DdFont>* fonts = nullptr);

}  // namespace pftest
