// pf/framework/src/vnf/vnf_loader.cpp - finding, parsing and caching a printer's description
// The description files come from the driver's dependent files; the compiled block is
// taken from the cache when its key still matches, else built and cached again. Within
// the process a compiled block is also kept with the bytes of every file its parse read
// (included files too): while they all hold the same bytes, a load copies the block.

#include "qvpf/vnf_cache.h"

#include "qvpf/driverinfo.h"
#include "qvpf/preconfig.h"
#include "qvpf/qvfile.h"
#include "qvpf/vnf_tree.h"
#include "vnf/vnf_file.h"

#include <algorithm>
#include <list>
#include <mutex>
#include <stdexcept>

namespace Qvpf {
namespace {

constexpr char16_t kCacheExtension[] = u".vnfc";

// The full list of dependent files of \p di (each ended by a null, the list by another).
std::vector<std::u16string> DependentFiles(const DRIVER_INFO_3W& di) {
  std::vector<std::u16string> files;
  if (di.pDependentFiles == nullptr) return files;
  for (const WCHAR* p = di.pDependentFiles; *p != u'\0'; p += files.back().size() + 1)
    files.emplace_back(p);
  return files;
}

// A compiled block of this process and what it was built from. The stamp of a file
// (size, last write) can be set back after a rewrite, so a matching stamp is checked
// against the kept bytes; a differing one tells the change at once.
struct KeptParse {
  std::vector<std::u16string> files;  // the description files, in parse order
  std::string fragment;               // the pre-configuration text offered
  std::vector<CVnfTree::FileRead> read;
  std::vector<WIN32_FIND_DATAW> stamps;  // of `read`, when read
  VnfBlockPtr block;                     // never handed out: loads get copies
};

constexpr size_t kKeptParses = 4;

std::mutex& KeptLock() {
  static std::mutex lock;
  return lock;
}

// Freed with the module: a plug-in unloaded and loaded again starts without kept parses.
std::list<KeptParse>& KeptParses() {
  static std::list<KeptParse> kept;
  return kept;
}

bool SameStamp(const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
  return a.nFileSizeLow == b.nFileSizeLow && a.nFileSizeHigh == b.nFileSizeHigh &&
         a.ftLastWriteTime.dwLowDateTime == b.ftLastWriteTime.dwLowDateTime &&
         a.ftLastWriteTime.dwHighDateTime == b.ftLastWriteTime.dwHighDateTime;
}

WIN32_FIND_DATAW StampOf(const std::u16string& path) {
  WIN32_FIND_DATAW data{};
  if (!FindFileData(path.c_str(), &data)) data.nFileSizeHigh = 0xFFFFFFFF;  // no such file
  return data;
}

bool StillStands(const KeptParse& kept) {
  std::string bytes;
  for (size_t i = 0; i < kept.read.size(); ++i) {
    const auto& file = kept.read[i];
    if (!SameStamp(StampOf(file.path), kept.stamps[i])) return false;
    if (!vnf::ReadFileBytes(file.path, bytes) || bytes != file.bytes) return false;
  }
  return true;
}

// A copy of the kept block of \p files and \p fragment whose files stand unchanged.
VnfBlockPtr FindKeptParse(const std::vector<std::u16string>& files, const std::string& fragment) {
  std::lock_guard<std::mutex> hold(KeptLock());
  auto& kept = KeptParses();
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->files != files || it->fragment != fragment) continue;
    if (!StillStands(*it)) {
      kept.erase(it);
      return nullptr;
    }
    return CopyVnfBlock(*it->block);
  }
  return nullptr;
}

// Keeps \p block, built by \p tree. The stamps are taken after the read: bytes that
// changed in between differ from the kept ones at the next check.
void KeepParse(const std::vector<std::u16string>& files, const std::string& fragment,
               const CVnfTree& tree, const VnfBlock& block) {
  if (tree.HasCompiledFile()) return;
  KeptParse entry{files, fragment, tree.GetFilesRead(), {}, CopyVnfBlock(block)};
  for (const auto& file : entry.read) entry.stamps.push_back(StampOf(file.path));
  std::lock_guard<std::mutex> hold(KeptLock());
  auto& kept = KeptParses();
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->files == files && it->fragment == fragment) {
      kept.erase(it);
      break;
    }
  kept.push_front(std::move(entry));
  if (kept.size() > kKeptParses) kept.pop_back();
}

}  // namespace

CVnfFileInfo::CVnfFileInfo(HANDLE printer) {
  CDriverInfo3 info(printer);
  const DRIVER_INFO_3W* di = info.GetInfo();
  if (di == nullptr) throw std::invalid_argument("CVnfFileInfo");
  m_dependentFiles = DependentFiles(*di);
  if (di->pName != nullptr) m_driverName = di->pName;
  auto scan = [&](std::initializer_list<const char16_t*> extensions) {
    for (const auto& file : m_dependentFiles)
      for (const char16_t* extension : extensions)
        if (HasExtension(file, extension)) {
          m_files.push_back(file);
          break;
        }
  };
  scan({u".vnfb", u".vnf"});
  scan({u".vnft"});
  scan({u".vnfs"});
  if (!m_files.empty()) m_folder = CVnfTree::GetFolderOf(m_files.front());
}

VnfBlockPtr CVNFSingleton::LoadBlock(HANDLE printer, uint32_t& key, std::u16string& firstFile) {
  const CVnfFileInfo info(printer);
  const std::u16string cfg = FindDependentFile(printer, u".cfg");
  std::vector<std::u16string> files;
  for (size_t i = 0; i < info.GetCount(); ++i) files.push_back(info.GetPath(i));
  key = CalcKey(files, cfg);
  firstFile = info.GetPath(0);
  if (info.GetCacheFileName().size() <= std::size(kCacheExtension) - 1)
    throw std::invalid_argument("getCacheFileName");

  if (VnfBlockPtr cached = ReadCache(key, info)) return cached;

  // The pre-configuration is parsed from memory, as if it were one more file. A fragment
  // that does not parse is left out: the description is built again without it.
  std::string fragment;
  const bool withFragment = CPreConfigInfo(printer, cfg).WriteVnfFragment(fragment);
  const auto compile = [&](bool addFragment) {
    CVnfTree tree(info.GetPath(0));
    for (size_t i = 1; i < info.GetCount(); ++i) tree.AddFile(info.GetPath(i));
    if (addFragment) tree.AddText(fragment, info.GetFolder(), u"PreConfig");
    VnfBlockPtr compiled = CompileVnfTree(tree);
    KeepParse(files, withFragment ? fragment : std::string(), tree, *compiled);
    return compiled;
  };
  const std::string offered = withFragment ? fragment : std::string();
  VnfBlockPtr block = FindKeptParse(files, offered);
  if (!block) {
    if (withFragment) {
      try {
        block = compile(true);
      } catch (const std::invalid_argument&) {
        block = compile(false);
      }
    } else {
      block = compile(false);
    }
  }
  SaveCache(*block, key, info);
  return block;
}

}  // namespace Qvpf
