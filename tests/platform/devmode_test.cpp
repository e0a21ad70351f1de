// tests/platform/devmode_test.cpp - DEVMODEW and LOGFONTW byte layouts and values

#include "win/devmode.h"
#include "win/logfont.h"

#include <gtest/gtest.h>

#include <cstring>

namespace devmode_test {

// Checks that DEVMODEW and LOGFONTW keep the byte layout and the constants that binary data relies
// on. The layout tests zero a structure, set chosen fields and read the raw bytes back at fixed
// offsets, low byte first. A moved field, changed padding or a different size therefore fails even
// where the code still compiles.
TEST(DevmodeLayout, FieldsSitAtTheirDocumentedBytes) {
  DEVMODEW dm;
  std::memset(&dm, 0, sizeof dm);
  dm.dmSpecVersion = DM_SPECVERSION;        // 64: 01 04
  dm.dmSize = sizeof(DEVMODEW);             // 68: dc 00
  dm.dmDriverExtra = 0x1234;                // 70: 34 12
  // 0x2 and 0x8000 combine to 0x8002, stored as 02 80.
  dm.dmFields = DM_PAPERSIZE | DM_COLLATE;  // 72: 02 80 00 00
  dm.dmPaperSize = DMPAPER_A4;              // 78: 09 00
  dm.dmCollate = DMCOLLATE_TRUE;            // 100: 01 00
  dm.dmFormName[0] = u'A';                  // 102: 41 00
  dm.dmNup = DMNUP_ONEUP;                   // 180: 02 00 00 00
  // Four different bytes, so a wrong byte order or a shifted field shows; this last field ends at
  // 216 + 4 = 220.
  dm.dmPanningHeight = 0xAABBCCDD;          // 216: dd cc bb aa
  const auto* b = reinterpret_cast<const BYTE*>(&dm);
  EXPECT_EQ(sizeof dm, 220u);
  EXPECT_EQ(b[64], 0x01);
  EXPECT_EQ(b[65], 0x04);
  EXPECT_EQ(b[68], 0xdc);
  EXPECT_EQ(b[70], 0x34);
  EXPECT_EQ(b[71], 0x12);
  EXPECT_EQ(b[72], 0x02);
  EXPECT_EQ(b[73], 0x80);
  EXPECT_EQ(b[78], 0x09);
  EXPECT_EQ(b[100], 0x01);
  EXPECT_EQ(b[102], 0x41);
  EXPECT_EQ(b[180], 0x02);
  EXPECT_EQ(b[216], 0xdd);
  EXPECT_EQ(b[219], 0xaa);
  // The driver's private bytes begin directly behind the 220 public ones.
  EXPECT_EQ(DevmodeDriverExtra(&dm), b + 220);
}

// Compared with plain numbers because stored settings carry the numbers, not the names.
TEST(DevmodeValues, AreThePlatformNumbers) {
  EXPECT_EQ(DM_ORIENTATION, 0x1u);
  EXPECT_EQ(DM_COPIES, 0x100u);
  EXPECT_EQ(DM_FORMNAME, 0x10000u);
  EXPECT_EQ(DM_ICMINTENT, 0x1000000u);
  EXPECT_EQ(DM_MEDIATYPE, 0x2000000u);
  EXPECT_EQ(DMPAPER_LETTER, 1);
  EXPECT_EQ(DMPAPER_A3, 8);
  EXPECT_EQ(DMPAPER_A5, 11);
  EXPECT_EQ(DMPAPER_ENV_DL, 27);
  EXPECT_EQ(DMPAPER_LETTER_EXTRA, 50);
  EXPECT_EQ(DMPAPER_A2, 66);
  EXPECT_EQ(DMPAPER_B6_JIS, 88);
  EXPECT_EQ(DMPAPER_LAST, 118);
  EXPECT_EQ(DMPAPER_USER, 256);
  EXPECT_EQ(DMBIN_AUTO, 7);
  EXPECT_EQ(DMBIN_FORMSOURCE, 15);
  EXPECT_EQ(DMDUP_VERTICAL, 2);
  EXPECT_EQ(DMTT_DOWNLOAD_OUTLINE, 4);
  EXPECT_EQ(DMICMMETHOD_DEVICE, 4u);
  EXPECT_EQ(DMICM_ABS_COLORIMETRIC, 4u);
  EXPECT_EQ(OEMDM_MERGE, 4u);
  EXPECT_EQ(kUnidrvPrivateSizeOffset, 8u);
  EXPECT_EQ(kPScriptPrivateSizeOffset, 114u);
}

TEST(LogfontLayout, Is92Bytes) {
  LOGFONTW lf;
  std::memset(&lf, 0, sizeof lf);
  // 700 is 0x02BC, so the low byte BC comes first.
  lf.lfWeight = FW_BOLD;            // 16: bc 02
  lf.lfCharSet = SHIFTJIS_CHARSET;  // 23: 80
  // The name starts at byte 28, and 28 + 31 * 2 = 90; its last unit ends the structure at 92.
  lf.lfFaceName[31] = u'z';         // 90: 7a 00
  const auto* b = reinterpret_cast<const BYTE*>(&lf);
  EXPECT_EQ(sizeof lf, 92u);
  EXPECT_EQ(b[16], 0xbc);
  EXPECT_EQ(b[17], 0x02);
  EXPECT_EQ(b[23], 0x80);
  EXPECT_EQ(b[90], 0x7a);
}

}  // namespace devmode_test
