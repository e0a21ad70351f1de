// platform/src/stream/hglobal_stream.cpp - the memory stream of CreateStreamOnHGlobal
// The bytes live in a moveable global block that grows with the writes; clones share the
// block and keep their own position.

#include "host/stream.h"
#include "win/memory.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// Implements an IStream over a global memory block. Each HGlobalStream holds its own position and
// a shared pointer to a StreamBlock, which carries the handle, the logical size, the injected
// faults and the mutex; a clone therefore sees the same data and faults. Writes and SetSize go
// through reserve, which may replace the handle, so the block is locked with GlobalLock only for
// the length of a copy. The last stream to go destroys the StreamBlock, which frees the memory if
// it was told to.
struct StreamBlock {
  std::mutex lock;
  HGLOBAL global = nullptr;
  ULONGLONG size = 0;
  bool deleteOnRelease = false;
  host::StreamFaults faults;

  ~StreamBlock() {
    if (deleteOnRelease && global != nullptr) GlobalFree(global);
  }
  // Makes room for \p bytes; false when the block cannot grow.
  bool reserve(ULONGLONG bytes) {
    // GlobalSize is the capacity, which may exceed the logical size. The caller must hold the
    // lock, since the handle can change below.
    if (bytes <= GlobalSize(global)) return true;
    // With this bound the doubling cannot overflow, as the current capacity is smaller than bytes.
    if (bytes > SIZE_T(-1) / 2) return false;
    // At least doubles the block so that small writes do not reallocate each time: from 100 bytes,
    // a request for 120 gives 200 and one for 500 gives 500. If that much is not available, the
    // exact amount is tried.
    const SIZE_T grown = static_cast<SIZE_T>(std::max<ULONGLONG>(bytes, GlobalSize(global) * 2));
    HGLOBAL g = GlobalReAlloc(global, grown, GMEM_MOVEABLE);
    if (g == nullptr) g = GlobalReAlloc(global, static_cast<SIZE_T>(bytes), GMEM_MOVEABLE);
    // A failed reallocation leaves the old block valid, so global is replaced only on success.
    if (g == nullptr) return false;
    global = g;
    return true;
  }
};

class HGlobalStream final : public IStream {
 public:
  explicit HGlobalStream(std::shared_ptr<StreamBlock> block, ULONGLONG position = 0)
      : block_(std::move(block)), position_(position) {}
  virtual ~HGlobalStream() = default;

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_ISequentialStream && riid != IID_IStream)
      return E_NOINTERFACE;
    *ppv = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is kept in a local because the members are gone after the delete.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (pcbRead != nullptr) *pcbRead = 0;
    if (pv == nullptr) return STG_E_INVALIDPOINTER;
    std::lock_guard<std::mutex> g(block_->lock);
    // The end of the stream is not an error: with size 10 and position 8, a read of 5 returns S_OK
    // and 2 bytes, and the next one S_OK and 0. Testing the position first keeps the unsigned
    // subtraction from wrapping after a seek past the end.
    if (block_->faults.readError != S_OK) return block_->faults.readError;
    const ULONGLONG n =
        position_ >= block_->size ? 0 : std::min<ULONGLONG>(cb, block_->size - position_);
    if (n != 0) {
      auto* base = static_cast<const BYTE*>(GlobalLock(block_->global));
      std::memcpy(pv, base + position_, static_cast<size_t>(n));
      GlobalUnlock(block_->global);
    }
    position_ += n;
    if (pcbRead != nullptr) *pcbRead = static_cast<ULONG>(n);
    return S_OK;
  }

  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten != nullptr) *pcbWritten = 0;
    if (pv == nullptr) return STG_E_INVALIDPOINTER;
    std::lock_guard<std::mutex> g(block_->lock);
    ULONGLONG n = cb;
    HRESULT hr = S_OK;
    // The limit is a stream position, not a count per call. With limit 10 and position 8, a write
    // of 5 stores 2 bytes, reports 2 and returns writeError.
    const ULONGLONG limit = block_->faults.writeLimit;
    if (position_ + n > limit) {
      n = position_ >= limit ? 0 : limit - position_;
      hr = block_->faults.writeError;
    }
    if (n != 0) {
      // Leaves before position and size change, so a failed growth does not alter the stream's
      // contents.
      if (!block_->reserve(position_ + n)) return STG_E_MEDIUMFULL;
      auto* base = static_cast<BYTE*>(GlobalLock(block_->global));
      // A write past the end leaves zeros in the gap.
      if (position_ > block_->size)
        std::memset(base + block_->size, 0, static_cast<size_t>(position_ - block_->size));
      std::memcpy(base + position_, pv, static_cast<size_t>(n));
      GlobalUnlock(block_->global);
    }
    position_ += n;
    // Overwriting in the middle must not shorten the stream: 2 bytes written at 3 into a stream of
    // 10 leave position 5 and size 10.
    block_->size = std::max(block_->size, position_);
    if (pcbWritten != nullptr) *pcbWritten = static_cast<ULONG>(n);
    return hr;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    std::lock_guard<std::mutex> g(block_->lock);
    if (block_->faults.seekError != S_OK) return block_->faults.seekError;
    LONGLONG base = 0;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(position_); break;
      case STREAM_SEEK_END: base = static_cast<LONGLONG>(block_->size); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    // The target may lie past the end, and the size does not change here; a negative target is
    // refused with the position left as it was. From the end of a 10-byte stream, -3 leads to 7.
    const LONGLONG to = base + move.QuadPart;
    if (to < 0) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<ULONGLONG>(to);
    if (newPosition != nullptr) newPosition->QuadPart = position_;
    return S_OK;
  }

  // Shrinking lowers only the logical size and keeps the memory. Growing clears from the old size
  // on, because those bytes may be left from before a shrink or fresh from the reallocation. The
  // position is not moved.
  HRESULT SetSize(ULARGE_INTEGER size) override {
    std::lock_guard<std::mutex> g(block_->lock);
    if (!block_->reserve(size.QuadPart)) return STG_E_MEDIUMFULL;
    if (size.QuadPart > block_->size) {
      auto* base = static_cast<BYTE*>(GlobalLock(block_->global));
      std::memset(base + block_->size, 0, static_cast<size_t>(size.QuadPart - block_->size));
      GlobalUnlock(block_->global);
    }
    block_->size = size.QuadPart;
    return S_OK;
  }

  // Holds no lock itself: Read and Write each take it in turn, so the target can be a clone on the
  // same block without a deadlock. A request for 10000 bytes goes in pieces of 4096, 4096 and
  // 1808.
  HRESULT CopyTo(IStream* to, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                 ULARGE_INTEGER* pcbWritten) override {
    if (to == nullptr) return STG_E_INVALIDPOINTER;
    ULONGLONG read = 0, written = 0;
    HRESULT hr = S_OK;
    BYTE chunk[4096];
    while (read < cb.QuadPart) {
      ULONG got = 0;
      hr = Read(chunk, static_cast<ULONG>(std::min<ULONGLONG>(sizeof chunk, cb.QuadPart - read)),
                &got);
      if (FAILED(hr) || got == 0) break;
      read += got;
      ULONG put = 0;
      hr = to->Write(chunk, got, &put);
      // Counted before the result is checked, so a write that fails halfway still reports the
      // bytes it stored.
      written += put;
      if (FAILED(hr)) break;
    }
    if (pcbRead != nullptr) pcbRead->QuadPart = read;
    if (pcbWritten != nullptr) pcbWritten->QuadPart = written;
    return FAILED(hr) ? hr : S_OK;
  }

  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT Stat(STATSTG* stat, DWORD) override {
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    std::lock_guard<std::mutex> g(block_->lock);
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = block_->size;
    return S_OK;
  }
  HRESULT Clone(IStream** out) override {
    if (out == nullptr) return STG_E_INVALIDPOINTER;
    *out = new HGlobalStream(block_, position_);
    return S_OK;
  }

  StreamBlock& block() { return *block_; }

 private:
  std::shared_ptr<StreamBlock> block_;
  ULONGLONG position_;
  // Starts at one, so whoever creates the stream owns that reference without calling AddRef.
  std::atomic<ULONG> refs_{1};
};

// Gives null for a stream of another class, which the callers below turn into their own failure
// result.
HGlobalStream* hglobalStreamOf(IStream* stream) { return dynamic_cast<HGlobalStream*>(stream); }

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm) {
  if (ppstm == nullptr) return E_INVALIDARG;
  *ppstm = nullptr;
  auto block = std::make_shared<StreamBlock>();
  block->deleteOnRelease = fDeleteOnRelease != FALSE;
  // Without a handle the stream starts with an empty block that reserve enlarges on the first
  // write. With one, the whole block counts as content, whatever part the caller had filled.
  if (hGlobal == nullptr) {
    block->global = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (block->global == nullptr) return E_OUTOFMEMORY;
  } else {
    block->global = hGlobal;
    block->size = GlobalSize(hGlobal);
  }
  *ppstm = new HGlobalStream(std::move(block));
  return S_OK;
}

// Hands out the handle without giving up ownership: the stream still frees it at the end if
// created to do so.
HRESULT GetHGlobalFromStream(LPSTREAM pstm, HGLOBAL* phglobal) {
  if (phglobal == nullptr) return E_INVALIDARG;
  *phglobal = nullptr;
  HGlobalStream* s = hglobalStreamOf(pstm);
  if (s == nullptr) return E_INVALIDARG;
  *phglobal = s->block().global;
  return S_OK;
}

namespace host {

bool setStreamFaults(IStream* stream, const StreamFaults& faults) {
  HGlobalStream* s = hglobalStreamOf(stream);
  if (s == nullptr) return false;
  std::lock_guard<std::mutex> g(s->block().lock);
  s->block().faults = faults;
  return true;
}

std::vector<uint8_t> streamBytes(IStream* stream) {
  HGlobalStream* s = hglobalStreamOf(stream);
  if (s == nullptr) return {};
  StreamBlock& b = s->block();
  std::lock_guard<std::mutex> g(b.lock);
  std::vector<uint8_t> bytes(static_cast<size_t>(b.size));
  if (!bytes.empty()) {
    std::memcpy(bytes.data(), GlobalLock(b.global), bytes.size());
    GlobalUnlock(b.global);
  }
  return bytes;
}

IStream* streamOf(const std::vector<uint8_t>& bytes) {
  IStream* s = nullptr;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &s))) return nullptr;
  ULONG written = 0;
  // An empty vector may have a null data pointer, which Write refuses, so the write is skipped.
  if (!bytes.empty()) s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  LARGE_INTEGER zero{};
  // Rewinds so that the receiver reads from the first byte; the reference passes to the caller.
  s->Seek(zero, STREAM_SEEK_SET, nullptr);
  return s;
}

}  // namespace host
