// pf/render/include/qvrender/document_info.h - the job information of one document
// What the UI plug-in hands the rendering plug-in for a document: the job-information
// block (private escape QVPV, or item 4098 of the container) and the container of
// numbered items (QPDj, or the job-information file read at start of document). The PDEV
// object owns one DocumentInfoUni per document; the job header and trailer read it.
//
// Container: u32 marker 0xFFFFFFFE, u32 header length h (>= 12, counted from offset 8),
// u32 version (>= 0x10000), i32 item count (not negative, not used for the walk), then at
// 8 + h the items: u32 id, u32 length n, n bytes padded with zeros to a multiple of 4;
// the list ends at id 0xFFFFFFFF or at the end of the data.
// Job-information block: u32 "QvJI" 0x51764A49, u32 version 2, u32 entry count, u32
// payload size, then entries of u32 field index, u32 type, u32 length n and n bytes.
// Every length is checked against the bytes really given.
#pragma once

#include "qvpf/jobinfo.h"
#include "win/types.h"
#include "win/winddi.h"

namespace Qvpf {

class IDeviceModelMgr;
class COemPDEVUni;

/// Container marker, its lowest version and the end id.
inline constexpr DWORD kContainerMarker = 0xFFFFFFFEu;
inline constexpr DWORD kContainerMinVersion = 0x10000u;
inline constexpr DWORD kContainerEndId = 0xFFFFFFFFu;
inline constexpr DWORD kContainerMinHeader = 12;

/// Container item ids.
enum ContainerItem : DWORD {
  kItemJobInfoBlock = 4098,
  kItemSettingPairs = 8193,
  kItemDataBuffer1 = 8195,  ///< the fax cover page
  kItemHeaderFooter = 8196,
  kItemDataBuffer3 = 8197,
  kItemDataBuffer4 = 8198,
  kItemJobValues = 8199,
  kItemStatus = 8200,
  kItemJobOwner = 8201,
};

/// Escapes of the render module the items are handed to.
inline constexpr ULONG kEscSetHeaderFooter = 0x5007;
inline constexpr ULONG kEscSetPescStatus = 0x5029;  ///< 20521
inline constexpr ULONG kEscSetJobOwnerInfo = 0x5033;

/// Data buffer \p which (1-4) of \p record: size 0 leaves it unchanged and succeeds, a
/// null \p data fails, otherwise the bytes replace it.
bool SetDataBuffer(JobInfoRecord& record, DWORD which, DWORD size, const BYTE* data);

/// Takes the block of \p size bytes apart into \p record (each entry through
/// JobInfoRecord::SetData, which keeps only what fits its field). Entries are read only
/// inside the block: its 16-byte header plus the payload size, and never past \p size; an
/// entry reaching past that ends the walk. \returns false for a block shorter than its
/// header, a wrong tag or version, else true.
bool ParseJobInfoBlock(JobInfoRecord* record, const BYTE* block, DWORD size);

class DocumentInfoBase {
 public:
  DocumentInfoBase() = default;
  DocumentInfoBase(const DocumentInfoBase&) = delete;
  DocumentInfoBase& operator=(const DocumentInfoBase&) = delete;
  /// Frees the status data; the record zeroes its buffers.
  virtual ~DocumentInfoBase();

  /// Takes the container of \p size bytes apart with \p manager; the items 8196 and 8201
  /// go to the render module of \p surface. \returns \p size, or -1 for a container shorter
  /// than 16 bytes, a bad header, or when an item failed (the walk still goes on).
  virtual LONG ParseBlock(IDeviceModelMgr* manager, DWORD size, const BYTE* data, SURFOBJ* surface);
  /// Setting pairs: applied to \p manager and kept as data buffer 2. true.
  virtual bool SetData(IDeviceModelMgr* manager, DWORD size, const BYTE* data);
  /// The header/footer item; here nothing. true.
  virtual bool ApplyHeaderFooter(SURFOBJ* surface, DWORD size, const BYTE* data);

  /// A job-information block was parsed from the container.
  BYTE jobInfoPresent = 0;
  /// Set by DrvStartPage.
  BYTE pageStarted = 0;
  /// 1 once a status item arrived; the last one, in a buffer that only grows.
  DWORD statusPresent = 0;
  BYTE* statusData = nullptr;
  DWORD statusEscape = kEscSetPescStatus;
  DWORD statusSize = 0;
  JobInfoRecord jobInfo;
  /// Item 8199.
  DWORD jobValues[2] = {};

 private:
  bool KeepStatus(DWORD size, const BYTE* data);
  DWORD m_statusCapacity = 0;
};

class DocumentInfoUni : public DocumentInfoBase {
 public:
  /// The header/footer item as PLWESC_SETHEADERFOOTER; true when that answered 1.
  bool ApplyHeaderFooter(SURFOBJ* surface, DWORD size, const BYTE* data) override;
};

/// Size of the job-owner record of the render context.
inline constexpr DWORD kJobOwnerRecordSize = 850;

/// The job-owner record (850 bytes) into fields 26-33 of \p record: the 16-bit presence
/// flags into field 26, the texts at 2, 67, 132, 197, 262 (65 bytes each), 327 and 588
/// (261 bytes each) into 27-33, each cut at its terminator or its size. false when a
/// pointer is missing or a field refused its value.
bool JobInfoSetJobOwnerInfo(JobInfoRecord* record, const BYTE* jobOwner);

/// Size of the PdevGetJobInfoTexts answer.
inline constexpr DWORD kJobInfoTextsSize = 2112;
/// Fields 5 (522 bytes at 0), 2 (522 at 522), 6 (32 at 1044), 3 (514 at 1076) and 4 (522
/// at 1590) of the document's record as UTF-16 texts into \p out (2112 bytes, zeroed first;
/// a text that does not fit stays empty). false without document information.
bool PdevGetJobInfoTexts(COemPDEVUni* pdev, BYTE* out);

}  // namespace Qvpf
