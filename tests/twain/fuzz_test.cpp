// tests/twain/fuzz_test.cpp - random triplets with randomly filled structures in every
// state of the data source: each gets a TWAIN return code, nothing crashes

#include "support/twain_caps.h"

#include "host/twain.h"
#include "qvtwain/capability_store.h"
#include "qvtwain/scan_exec.h"
#include "win/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Calls the loaded source's entry point directly, without a source manager in between that could
// hold back a malformed triplet.
class TripletFuzzTest : public twaintest::TwainTest {};

TEST_F(TripletFuzzTest, RandomTripletsInEveryStateGetATwainCode) {
  std::u16string path = twaintest::installSource();
  HMODULE ds = LoadLibraryW(path.c_str());
  ASSERT_NE(ds, nullptr);
  auto entry = reinterpret_cast<DSENTRYPROC>(GetProcAddress(ds, "DS_Entry"));
  ASSERT_NE(entry, nullptr);

  // The fixed seed gives the same sequence in each run, so the index i printed with a failure
  // leads back to the same call.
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
  // Serves as the application's own memory for the pointers inside the random structures. It is
  // static so that it outlives each turn's buffer.
  alignas(8) static BYTE block[4096];
  TW_IDENTITY holder{};
  holder.Id = 1;
  holder.ProtocolMajor = 2;
  for (int i = 0; i < 4000; ++i) {
    // Steps that move the state on come often, so that every state is visited.
    alignas(8) BYTE buffer[512];
    for (auto& b : buffer) b = static_cast<BYTE>(rng());
    TW_IDENTITY origin;
    std::memcpy(&origin, buffer + 256, sizeof origin);  // unterminated texts
    // About three calls in four come under the holder's Id and the rest under a random one, so
    // that both the session's work and its handling of strangers are reached.
    origin.Id = rng() % 4 == 0 ? static_cast<TW_UINT32>(rng()) : holder.Id;
    TW_UINT32 dg = groups[rng() % std::size(groups)];
    TW_UINT16 dat = dats[rng() % std::size(dats)];
    TW_UINT16 msg = msgs[rng() % std::size(msgs)];
    // One turn in three is replaced by opening, closing, enabling or disabling, roughly one in
    // twelve for each. Purely random triplets would seldom hit these four.
    if (rng() % 3 == 0) {
      dg = DG_CONTROL;
      dat = rng() % 2 ? DAT_IDENTITY : DAT_USERINTERFACE;
      msg = dat == DAT_IDENTITY ? (rng() % 2 ? MSG_OPENDS : MSG_CLOSEDS)
                                : (rng() % 2 ? MSG_ENABLEDS : MSG_DISABLEDS);
    }
    // ShowUI is the first two bytes of the structure. Left random, it would be zero about once in
    // 65536 turns, and enabling without the dialog would hardly be tried.
    if (dat == DAT_USERINTERFACE && rng() % 2) buffer[0] = buffer[1] = 0;  // ShowUI FALSE
    // Without the right group these two would seldom get as far as a transfer.
    if (dat == DAT_IMAGENATIVEXFER || dat == DAT_IMAGEFILEXFER) dg = DG_IMAGE;
    // Pointers inside the application's structures are the application's own: they point
    // at memory it has, with lengths that hold.
    if (dat == DAT_IMAGEMEMXFER) {
      auto* x = reinterpret_cast<TW_IMAGEMEMXFER*>(buffer);
      x->Memory.TheMem = block;
      // Gives 0 to 4096: a length of 4096 stays as it is and 4097 becomes 0, so the length never
      // passes the end of the block.
      x->Memory.Length %= sizeof block + 1;
      // TheMem holds a plain address here, so the flag that would declare it a memory handle must
      // be off.
      x->Memory.Flags &= ~TWMF_HANDLE;
    }
    if (dat == DAT_PASSTHRU) {
      auto* p = reinterpret_cast<TW_PASSTHRU*>(buffer);
      p->pCommand = nullptr;
      p->pData = rng() % 8 == 0 ? nullptr : block;
      p->DataBytes %= sizeof block + 1;
    }
    TW_MEMREF data = rng() % 8 == 0 ? nullptr : static_cast<TW_MEMREF>(buffer);
    TW_UINT16 rc = entry(rng() % 50 == 0 ? nullptr : &origin, dg, dat, msg, data);
    EXPECT_LE(rc, TWRC_DATANOTAVAILABLE) << i;
  }
  // The source still answers its holder (or nobody holds it).
  TW_STATUS status{};
  // After the random calls the source must still answer an ordinary status request, whatever state
  // they left it in.
  TW_UINT16 rc = entry(&holder, DG_CONTROL, DAT_STATUS, MSG_GET, &status);
  EXPECT_TRUE(rc == TWRC_SUCCESS || rc == TWRC_DATANOTAVAILABLE);
  FreeLibrary(ds);
}

// Random application structures and device event records while transfers run: every
// call gets a TWAIN code, nothing is read or written outside what the application gave.
class TransferFuzzTest : public twaintest::CapabilityTest {
 protected:
  void TearDown() override {
    ResetScanDialogs();
    CapabilityTest::TearDown();
  }
  TW_UINT16 call(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
    return DsEntry(&app_, dg, dat, msg, data);
  }
};

TEST_F(TransferFuzzTest, RandomContentsDuringRunningTransfers) {
  openAs();
  std::mt19937 rng(0x1957);
  auto byte = [&] { return static_cast<uint8_t>(rng()); };
  const TW_UINT16 msgs[] = {MSG_GET, MSG_GETCURRENT, MSG_GETDEFAULT, MSG_SET, MSG_RESET, MSG_ENDXFER};
  auto& device = host::twainOutside().device;
  std::vector<uint8_t> block(8192);
  for (int i = 0; i < 200; ++i) {
    CDataSource& s = ds();
    // States are kept as hundreds. A turn that finds the session open but below 600 brings it
    // back: 500 is set to 400 by hand, then the source is disabled and enabled without its dialog,
    // so that the next call meets a session ready to transfer.
    if (s.DSState < 600 && s.DSState >= 400) {
      if (s.DSState == 500) s.DSState = 400;
      TW_USERINTERFACE ui{FALSE, FALSE, nullptr};
      call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
      call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
    }
    if (s.DSState == 600) {
      // 50 to 109 dpi keeps the images small enough for 200 turns.
      s.XResolution = s.YResolution = 50 + rng() % 60;  // small scans
      s.Units = static_cast<TW_UINT16>(rng() % 4 == 0 ? TWUN_PIXELS : TWUN_INCHES);
    }
    // Written anew in each turn, so a failed open lasts for one turn only.
    device.openResult = rng() % 10 == 0 ? -1 : 0;
    device.scannerEvent.resize(32);
    device.scannerEventEx.resize(96);
    for (auto& b : device.scannerEvent) b = byte();
    for (auto& b : device.scannerEventEx) b = byte();
    if (rng() % 4 == 0) device.eventResults = {rng() % 2 ? 0x60000 : static_cast<int32_t>(rng())};
    const TW_UINT16 msg = rng() % 3 ? MSG_GET : msgs[rng() % std::size(msgs)];
    TW_UINT16 rc = 0;
    // Seven equal draws; memory transfers take two of them.
    switch (rng() % 7) {
      case 0:
      case 1: {
        TW_IMAGEMEMXFER x{};
        auto* raw = reinterpret_cast<uint8_t*>(&x);
        for (size_t k = 0; k < sizeof x; ++k) raw[k] = byte();
        HGLOBAL h = nullptr;
        if (rng() % 2) {
          h = GlobalAlloc(GHND, 1 + rng() % block.size());
          x.Memory.Flags = TWMF_APPOWNS | TWMF_HANDLE;
          x.Memory.TheMem = rng() % 16 ? h : nullptr;
          // The handle's block has 1 to 8192 bytes, but the claimed length goes up to 16383. The
          // source can ask a handle for its size and has to notice the difference.
          x.Memory.Length = static_cast<TW_UINT32>(rng() % (2 * block.size()));
        } else {
          x.Memory.Flags = TWMF_APPOWNS | TWMF_POINTER;
          x.Memory.TheMem = block.data();
          // A plain pointer carries no size to check against, so here the length must be true: at
          // most the 8192 bytes of the block.
          x.Memory.Length = static_cast<TW_UINT32>(rng() % (block.size() + 1));
        }
        rc = call(DG_IMAGE, DAT_IMAGEMEMXFER, msg, &x);
        // Copied out first, because the structure is packed and the test macro would bind a
        // reference to a misaligned member.
        const TW_UINT32 written = x.BytesWritten, length = x.Memory.Length;
        EXPECT_LE(written, length);
        if (h != nullptr) GlobalFree(h);
        break;
      }
      case 2: {
        TW_IMAGELAYOUT l{};
        auto* raw = reinterpret_cast<uint8_t*>(&l);
        for (size_t k = 0; k < sizeof l; ++k) raw[k] = byte();
        // With whole parts of 0 at the top left and 0 to 2 at the bottom right, some frames are
        // small enough to be accepted. Fully random values would nearly all be refused.
        if (rng() % 2) l.Frame.Left.Whole = l.Frame.Top.Whole = 0;
        if (rng() % 2) l.Frame.Right.Whole = l.Frame.Bottom.Whole = static_cast<TW_INT16>(rng() % 3);
        rc = call(DG_IMAGE, DAT_IMAGELAYOUT, rng() % 3 ? MSG_SET : msg, &l);
        break;
      }
      case 3: {
        TW_SETUPFILEXFER f{};
        for (auto& c : f.FileName) c = static_cast<char>('a' + rng() % 26);  // unterminated
        if (rng() % 2) {
          WCHAR folder[MAX_PATH] = {};
          GetTempPathW(MAX_PATH, folder);
          // Only eight names, so later turns meet files that earlier ones created.
          std::string name = host::toUtf8(folder) + "f" + std::to_string(rng() % 8) + ".bmp";
          std::memcpy(f.FileName, name.c_str(), name.size() + 1);
        }
        f.Format = static_cast<TW_UINT16>(rng());
        rc = call(DG_CONTROL, DAT_SETUPFILEXFER, rng() % 2 ? MSG_SET : msg, &f);
        break;
      }
      case 4: {
        std::vector<uint8_t> record(1 + rng() % 120);
        for (auto& b : record) b = byte();
        // Makes a record beginning with 34 far more frequent than the one in 256 that chance would
        // give.
        if (rng() % 3 == 0) record[0] = 34;
        TW_PASSTHRU p{};
        p.Direction = static_cast<TW_INT32>(rng() % 5);
        p.pData = rng() % 10 ? record.data() : nullptr;
        // Up to the whole record but never beyond it, so each byte the source may touch belongs to
        // the record.
        p.DataBytes = static_cast<TW_UINT32>(rng() % (record.size() + 1));
        rc = call(DG_CONTROL, DAT_PASSTHRU, msg, &p);
        const TW_UINT32 xfered = p.DataBytesXfered, bytes = p.DataBytes;
        EXPECT_LE(xfered, bytes);
        break;
      }
      case 5: {
        TW_PENDINGXFERS p{};
        rc = call(DG_CONTROL, DAT_PENDINGXFERS, rng() % 3 ? MSG_ENDXFER : msg, &p);
        break;
      }
      case 6: {
        HGLOBAL dib = nullptr;
        rc = call(DG_IMAGE, rng() % 2 ? DAT_IMAGENATIVEXFER : DAT_IMAGEFILEXFER, msg, &dib);
        if (dib != nullptr) GlobalFree(dib);
        TW_SETUPMEMXFER m{};
        // These two requests run straight after the transfer, in whatever state it left; their
        // return codes are not checked.
        call(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &m);
        TW_IMAGEINFO info{};
        call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info);
        break;
      }
    }
    EXPECT_LE(rc, TWRC_DATANOTAVAILABLE) << i;
  }
  // The session still closes cleanly.
  EXPECT_EQ(DsEntry(&app_, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, nullptr), TWRC_SUCCESS);
}

}  // namespace
