// platform/src/icm/icm.cpp - colour management: profiles are files of the colour folder,
// and a transform applies the stand-in's fixed conversion (every sample s becomes 255 - s)
// so that callers can see that it ran.

#include "win/icm.h"

#include "common/read_file.h"
#include "file_path.h"
#include "host/icm.h"
#include "win/error.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

namespace {

// Hands out handles to colour profiles and transforms, and logs the transforms made and the
// bitmaps translated. A handle is the address of a heap object and is looked up in a set of open
// ones before it is used. Callers open a profile, create a transform from it, translate pixels and
// close both. One mutex guards the sets, the logs and the missing-folder switch, and the functions
// in namespace host set up and read this state.
constexpr char16_t kColorFolder[] = u"C:\\Windows\\System32\\spool\\drivers\\color";

// Holds the full Windows path and the file's content as read at opening, so later changes to the
// file do not show through an open handle.
struct ColorProfile {
  std::u16string path;
  std::vector<uint8_t> bytes;
};
// Keeps its own copy of the path, so the profile may be closed while the transform is in use.
struct ColorTransform {
  std::u16string destination;
};

struct IcmState {
  std::mutex lock;
  bool folderMissing = false;
  // Membership is tested on the pointer value alone, so an unknown handle is refused without being
  // dereferenced.
  std::set<void*> profiles, transforms;
  std::vector<host::ColorTransformRecord> created;
  std::vector<host::TranslateRecord> translated;
};

IcmState& icm() {
  static IcmState s;
  return s;
}

const bool kIcmResetRegistered = host::registerReset([] {
  IcmState& s = icm();
  std::lock_guard<std::mutex> g(s.lock);
  s.folderMissing = false;
  s.created.clear();
  s.translated.clear();
  // Handles still open stay valid; they are counted until closed.
});

// Takes the lock itself, so callers must not hold it: the mutex is not recursive.
bool isOpenProfile(HPROFILE p) {
  std::lock_guard<std::mutex> g(icm().lock);
  return icm().profiles.count(p) != 0;
}

}  // namespace

// Sizes are in bytes and include the terminator: 39 characters and the null make 80. The needed
// size is stored on success and on a short buffer alike, so a caller can ask with a null buffer,
// allocate and call again.
BOOL GetColorDirectoryW(PCWSTR pMachineName, PWSTR pBuffer, PDWORD pdwSize) {
  if (pMachineName != nullptr || pdwSize == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> g(icm().lock);
    if (icm().folderMissing) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return FALSE;
    }
  }
  const DWORD needed = static_cast<DWORD>(sizeof kColorFolder);
  // Read before the same variable is overwritten with the needed size.
  const DWORD given = *pdwSize;
  *pdwSize = needed;
  if (pBuffer == nullptr || given < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(pBuffer, kColorFolder, needed);
  return TRUE;
}

HPROFILE OpenColorProfileW(PPROFILE pProfile, DWORD, DWORD, DWORD) {
  if (pProfile == nullptr || pProfile->dwType != PROFILE_FILENAME ||
      pProfile->pProfileData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::u16string path(static_cast<const char16_t*>(pProfile->pProfileData));
  // A bare name such as "a.icm" is taken from the colour folder; one with a backslash or colon is
  // used as given.
  if (path.find_first_of(u"\\:") == std::u16string::npos)
    path = std::u16string(kColorFolder) + u"\\" + path;
  std::filesystem::path real;
  if (!qv::resolvePath(path.c_str(), real)) return nullptr;
  std::ifstream in(real, std::ios::binary);
  // Opening a directory as a stream can succeed on Linux, so directories are ruled out separately.
  if (!in || std::filesystem::is_directory(real)) {
    SetLastError(qv::missingError(real));
    return nullptr;
  }
  in.close();
  // The file is read before the lock is taken, so other colour calls do not wait for the disk.
  auto* p = new ColorProfile{path, qv::readWholeFile<std::vector<uint8_t>>(real)};
  std::lock_guard<std::mutex> g(icm().lock);
  icm().profiles.insert(p);
  return p;
}

BOOL CloseColorProfile(HPROFILE hProfile) {
  std::lock_guard<std::mutex> g(icm().lock);
  // Looks up and removes in one step under the lock, so a second close of the same handle fails
  // here and never reaches the delete.
  if (icm().profiles.erase(hProfile) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete static_cast<ColorProfile*>(hProfile);
  return TRUE;
}

BOOL IsColorProfileValid(HPROFILE hProfile, PBOOL pbValid) {
  if (pbValid == nullptr || !isOpenProfile(hProfile)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A malformed profile is still a successful call: the answer goes to pbValid. The size is tested
  // first, so that the compare at offset 36 stays inside a short file.
  const auto& bytes = static_cast<ColorProfile*>(hProfile)->bytes;
  *pbValid = bytes.size() >= 128 && std::memcmp(bytes.data() + 36, "acsp", 4) == 0;
  return TRUE;
}

HTRANSFORM CreateColorTransformW(LPLOGCOLORSPACEW pLogColorSpace, HPROFILE hDestProfile,
                                 HPROFILE hTargetProfile, DWORD dwFlags) {
  // The target profile is optional, but one that is given must be open.
  if (pLogColorSpace == nullptr || pLogColorSpace->lcsSignature != LCS_SIGNATURE ||
      !isOpenProfile(hDestProfile) ||
      (hTargetProfile != nullptr && !isOpenProfile(hTargetProfile))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  host::ColorTransformRecord record;
  const auto* raw = reinterpret_cast<const uint8_t*>(pLogColorSpace);
  // Copies the structure byte for byte, so a test can compare exactly what the caller passed.
  record.logColorSpace.assign(raw, raw + sizeof(LOGCOLORSPACEW));
  record.destinationProfile = static_cast<ColorProfile*>(hDestProfile)->path;
  record.targetProfile = hTargetProfile != nullptr;
  record.flags = dwFlags;
  // Must precede the move of the record below, which takes its path string away.
  auto* t = new ColorTransform{record.destinationProfile};
  std::lock_guard<std::mutex> g(icm().lock);
  icm().transforms.insert(t);
  icm().created.push_back(std::move(record));
  return t;
}

BOOL DeleteColorTransform(HTRANSFORM hxform) {
  std::lock_guard<std::mutex> g(icm().lock);
  if (icm().transforms.erase(hxform) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete static_cast<ColorTransform*>(hxform);
  return TRUE;
}

BOOL TranslateBitmapBits(HTRANSFORM hColorTransform, PVOID pSrcBits, BMFORMAT bmInput,
                         DWORD dwWidth, DWORD dwHeight, DWORD dwInputStride, PVOID pDestBits,
                         BMFORMAT bmOutput, DWORD dwOutputStride, PBMCALLBACKFN, LPARAM) {
  auto triplets = [](BMFORMAT f) { return f == BM_RGBTRIPLETS || f == BM_BGRTRIPLETS; };
  {
    std::lock_guard<std::mutex> g(icm().lock);
    if (icm().transforms.count(hColorTransform) == 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
  }
  // Worked out in 64 bits: a width of 1,500,000,000 needs 4,500,000,000 bytes a line, which would
  // wrap in a DWORD. Strides may be larger, as with 5 pixels (15 bytes) in padded lines of 16.
  const uint64_t lineBytes = uint64_t{3} * dwWidth;
  if (pSrcBits == nullptr || pDestBits == nullptr || !triplets(bmInput) || !triplets(bmOutput) ||
      dwInputStride < lineBytes || dwOutputStride < lineBytes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (DWORD y = 0; y < dwHeight; ++y) {
    const auto* in = static_cast<const uint8_t*>(pSrcBits) + uint64_t{y} * dwInputStride;
    auto* out = static_cast<uint8_t*>(pDestBits) + uint64_t{y} * dwOutputStride;
    const bool swap = bmInput != bmOutput;
    for (uint64_t x = 0; x < dwWidth; ++x) {
      // All three samples are read before any is written, so translating a buffer onto itself with
      // equal strides works even when the order is swapped. With a swap, samples 10, 20, 30 are
      // stored as 225, 235, 245.
      const uint8_t t[3] = {in[3 * x], in[3 * x + 1], in[3 * x + 2]};
      for (int k = 0; k < 3; ++k)
        out[3 * x + (swap ? 2 - k : k)] = static_cast<uint8_t>(255 - t[k]);
    }
  }
  std::lock_guard<std::mutex> g(icm().lock);
  // Only completed calls are logged, including those of zero height.
  icm().translated.push_back({dwWidth, dwHeight, dwInputStride, dwOutputStride, bmInput, bmOutput});
  return TRUE;
}

namespace host {

std::u16string colorDirectory() { return kColorFolder; }

void setColorDirectoryMissing(bool missing) {
  std::lock_guard<std::mutex> g(icm().lock);
  icm().folderMissing = missing;
}

std::u16string installColorProfile(std::u16string_view name, bool valid) {
  const std::u16string path = std::u16string(kColorFolder) + u"\\" + std::u16string(name);
  const std::filesystem::path real = hostPath(path);
  std::filesystem::create_directories(real.parent_path());
  std::vector<char> header(128, 0);
  header[3] = static_cast<char>(128);  // profile size, big-endian
  // Without the mark the file can still be opened, but IsColorProfileValid() answers FALSE for it.
  if (valid) std::memcpy(header.data() + 36, "acsp", 4);
  // The temporary stream closes at the end of the statement, so the file is complete before its
  // path is returned.
  std::ofstream(real, std::ios::binary)
      .write(header.data(), static_cast<std::streamsize>(header.size()));
  return path;
}

std::vector<ColorTransformRecord> colorTransforms() {
  std::lock_guard<std::mutex> g(icm().lock);
  return icm().created;
}

std::vector<TranslateRecord> translatedBitmaps() {
  std::lock_guard<std::mutex> g(icm().lock);
  return icm().translated;
}

// Counts profiles and transforms together; a host reset does not lower the figure.
size_t openColorHandles() {
  std::lock_guard<std::mutex> g(icm().lock);
  return icm().profiles.size() + icm().transforms.size();
}

}  // namespace host
