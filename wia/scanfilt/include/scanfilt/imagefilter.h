// wia/scanfilt/include/scanfilt/imagefilter.h - the WIA image-processing filter object and
// its per-page stream
// CImageFilter stands between the driver and the application: each page the driver
// writes goes into a CMyFilterStream in memory and is processed into the application's
// stream when the driver reports the end of the page.
#pragma once

#include <atomic>

#include "scanfilt/filter_image.h"
#include "win/wia.h"

namespace scanfilt {

/// Private item properties of the scanner driver.
inline constexpr PROPID kPropDeviceProfile = 71702;       ///< string
inline constexpr PROPID kPropColorConversionOff = 71703;  ///< long
inline constexpr PROPID kPropEraseTopBottom = 71692;      ///< long, mm
inline constexpr PROPID kPropEraseLeftRight = 71693;      ///< long, mm
inline constexpr PROPID kPropEraseCentre = 71694;         ///< long, mm
inline constexpr PROPID kPropEdgeErase = 71695;           ///< long

/// The settings of one page with the strings they own.
struct FilterPageSettings {
  FilterImageSettings image;
  GUID format{};
  BSTR deviceProfile = nullptr;
  BSTR destinationProfile = nullptr;

  FilterPageSettings() = default;
  FilterPageSettings(const FilterPageSettings&) = delete;
  FilterPageSettings& operator=(const FilterPageSettings&) = delete;
  ~FilterPageSettings();
  /// The image settings with the strings pointed at.
  FilterImageSettings view() const;
};

/// The stream the driver writes one page into. Created with one reference.
class CMyFilterStream final : public IStream {
 public:
  CMyFilterStream();
  CMyFilterStream(const CMyFilterStream&) = delete;
  CMyFilterStream& operator=(const CMyFilterStream&) = delete;

  /// Keeps \p application (one reference) and makes the inner memory stream.
  HRESULT Initialize(IStream* application);
  /// Releases the application's and the inner stream (the page is done).
  void ReleaseStreams();

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
  HRESULT SetSize(ULARGE_INTEGER size) override;
  HRESULT CopyTo(IStream* to, ULARGE_INTEGER cb, ULARGE_INTEGER* read,
                 ULARGE_INTEGER* written) override;
  HRESULT Commit(DWORD flags) override;
  HRESULT Revert() override;
  HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD type) override;
  HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER cb, DWORD type) override;
  HRESULT Stat(STATSTG* stat, DWORD flags) override;
  HRESULT Clone(IStream** out) override;

  ULONG64 m_bytesWritten = 0;  ///< of the processed page appended to the application's
  IStream* m_application = nullptr;
  IStream* m_inner = nullptr;
  FilterPageSettings m_settings;

 private:
  ~CMyFilterStream();
  std::atomic<ULONG> m_refs{1};
};

class CImageFilter final : public IWiaImageFilter, public IWiaTransferCallback {
 public:
  CImageFilter() = default;
  CImageFilter(const CImageFilter&) = delete;
  CImageFilter& operator=(const CImageFilter&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT InitializeFilter(IWiaItem2* item, IWiaTransferCallback* callback) override;
  HRESULT SetNewCallback(IWiaTransferCallback* callback) override;
  HRESULT FilterPreviewImage(LONG flags, IWiaItem2* child, RECT extents, IStream* input) override;
  HRESULT ApplyProperties(IWiaPropertyStorage* storage) override;

  HRESULT TransferCallback(LONG flags, WiaTransferParams* params) override;
  HRESULT GetNextStream(LONG flags, BSTR itemName, BSTR fullItemName,
                        IStream** destination) override;

 private:
  ~CImageFilter();
  void ReleaseFilterStream();

  IWiaItem2* m_item = nullptr;
  IWiaTransferCallback* m_callback = nullptr;
  CMyFilterStream* m_stream = nullptr;
  bool m_error = false;
  std::atomic<ULONG> m_refs{0};
};

}  // namespace scanfilt
