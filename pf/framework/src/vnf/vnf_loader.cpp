// pf/framework/src/vnf/vnf_loader.cpp - finding, parsing and caching a printer's description
// The description files come from the driver's dependent files; the compiled block is
// taken from the cache when its key still matches, else built and cached again.

#include "qvpf/vnf_cache.h"

#include "qvpf/driverinfo.h"
#include "qvpf/preconfig.h"
#include "qvpf/vnf_tree.h"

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
    return CompileVnfTree(tree);
  };
  VnfBlockPtr block;
  if (withFragment) {
    try {
      block = compile(true);
    } catch (const std::invalid_argument&) {
      block = compile(false);
    }
  } else {
    block = compile(false);
  }
  SaveCache(*block, key, info);
  return block;
}

}  // namespace Qvpf
