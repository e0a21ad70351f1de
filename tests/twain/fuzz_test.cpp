// tests/twain/fuzz_test.cpp - random triplets with randomly filled structures in every
// state of the data source: each gets a TWAIN return code, nothing crashes

#include "support/twain_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

class TripletFuzzTest : public twaintest::TwainTest {};

TEST_F(TripletFuzzTest, RandomTripletsInEveryStateGetATwainCode) {
  std::u16string path = twaintest::installSource();
  HMODULE ds = LoadLibraryW(path.c_str());
  ASSERT_NE(ds, nullptr);
  auto entry = reinterpret_cast<DSENTRYPROC>(GetProcAddress(ds, "DS_Entry"));
  ASSERT_NE(entry, nullptr);

  std::mt19937 rng(0x7141);
  const TW_UINT32 groups[] = {DG_CONTROL, DG_IMAGE, DG_AUDIO, 0, 0x8000};
  const TW_UINT16 dats[] = {
      DAT_NULL,         DAT_CAPABILITY,      DAT_EVENT,         DAT_IDENTITY,  DAT_PARENT,
      DAT_PENDINGXFERS, DAT_SETUPMEMXFER,    DAT_SETUPFILEXFER, DAT_STATUS,    DAT_USERINTERFACE,
      DAT_XFERGROUP,    DAT_CUSTOMDSDATA,    DAT_PASSTHRU,      DAT_IMAGEINFO, DAT_IMAGELAYOUT,
      DAT_IMAGEMEMXFER, DAT_IMAGENATIVEXFER, DAT_IMAGEFILEXFER, 0x7FFF};
  const TW_UINT16 msgs[] = {MSG_NULL,         MSG_GET,      MSG_GETCURRENT,     MSG_GETDEFAULT,
                            MSG_SET,          MSG_RESET,    MSG_QUERYSUPPORT,   MSG_OPENDS,
                            MSG_CLOSEDS,      MSG_ENABLEDS, MSG_ENABLEDSUIONLY, MSG_DISABLEDS,
                            MSG_PROCESSEVENT, MSG_ENDXFER,  MSG_XFERREADY,      0xFFFF};
  TW_IDENTITY holder{};
  holder.Id = 1;
  holder.ProtocolMajor = 2;
  for (int i = 0; i < 4000; ++i) {
    // Steps that move the state on come often, so that every state is visited.
    BYTE buffer[512];
    for (auto& b : buffer) b = static_cast<BYTE>(rng());
    TW_IDENTITY origin;
    std::memcpy(&origin, buffer + 256, sizeof origin);  // unterminated texts
    origin.Id = rng() % 4 == 0 ? static_cast<TW_UINT32>(rng()) : holder.Id;
    TW_UINT32 dg = groups[rng() % std::size(groups)];
    TW_UINT16 dat = dats[rng() % std::size(dats)];
    TW_UINT16 msg = msgs[rng() % std::size(msgs)];
    if (rng() % 3 == 0) {
      dg = DG_CONTROL;
      dat = rng() % 2 ? DAT_IDENTITY : DAT_USERINTERFACE;
      msg = dat == DAT_IDENTITY ? (rng() % 2 ? MSG_OPENDS : MSG_CLOSEDS)
                                : (rng() % 2 ? MSG_ENABLEDS : MSG_DISABLEDS);
    }
    if (dat == DAT_USERINTERFACE && rng() % 2) buffer[0] = buffer[1] = 0;  // ShowUI FALSE
    TW_MEMREF data = rng() % 8 == 0 ? nullptr : static_cast<TW_MEMREF>(buffer);
    TW_UINT16 rc = entry(rng() % 50 == 0 ? nullptr : &origin, dg, dat, msg, data);
    EXPECT_LE(rc, TWRC_DATANOTAVAILABLE) << i;
  }
  // The source still answers its holder (or nobody holds it).
  TW_STATUS status{};
  TW_UINT16 rc = entry(&holder, DG_CONTROL, DAT_STATUS, MSG_GET, &status);
  EXPECT_TRUE(rc == TWRC_SUCCESS || rc == TWRC_DATANOTAVAILABLE);
  FreeLibrary(ds);
}

}  // namespace
