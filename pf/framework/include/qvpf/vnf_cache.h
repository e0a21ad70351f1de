// pf/framework/include/qvpf/vnf_cache.h - cache file of the compiled description
// The cache key from the description files' metadata, the cache file's name and its two
// candidate folders, and the save of a compiled block as the cache file.
#pragma once

#include "qvpf/vnf_block.h"
#include "win/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

class CDeviceDescription_PlugIn;
class CDeviceDescription_PlugIn_bin;

/// The description files of one printer and where their cache lives.
class CVnfFileInfo {
 public:
  /// \p files: the description files in parse order; \p dependentFiles and \p driverName:
  /// the printer driver's dependent files and name, which name the cache file.
  CVnfFileInfo(std::vector<std::u16string> files, std::vector<std::u16string> dependentFiles,
               std::u16string driverName);
  /// The description files of \p printer's driver: its dependent files with ".vnfb" or
  /// ".vnf", then those with ".vnft", then ".vnfs", each scan in list order (any case).
  /// Throws std::invalid_argument "CVnfFileInfo" when the driver information cannot be read.
  explicit CVnfFileInfo(HANDLE printer);
  virtual ~CVnfFileInfo() = default;

  /// Number of description files.
  virtual size_t GetCount() const { return m_files.size(); }
  /// Path of description file \p i; empty when \p i is not below the count.
  virtual std::u16string GetPath(size_t i) const;
  /// The first description file's folder with its final "\"; empty without files.
  const std::u16string& GetFolder() const { return m_folder; }

  /// Number of cache candidates: the description folder, then the temporary folder.
  virtual int GetCacheFolderCount() const { return 2; }
  /// Path of cache candidate \p i: its folder, then GetCacheFileName(). Empty when the
  /// candidate has no folder.
  virtual std::u16string GetCacheFilePath(int i) const;
  /// The name part of the first ".vnfc" dependent file (any case) whose path holds a
  /// "\", else the driver name followed by ".vnfc".
  std::u16string GetCacheFileName() const;

 private:
  std::vector<std::u16string> m_files;
  std::u16string m_folder;
  std::vector<std::u16string> m_dependentFiles;
  std::u16string m_driverName;
};

/// The process-wide description and its cache operations. Loads and the destructor run
/// under one process-wide lock, re-entrant for its holder; a description once loaded
/// serves the object until it is destroyed.
class CVNFSingleton {
 public:
  /// An object without a description. The process's own is GetInstance(); one made
  /// apart (as tests do) loads its own description under the same lock.
  CVNFSingleton();
  CVNFSingleton(const CVNFSingleton&) = delete;
  CVNFSingleton& operator=(const CVNFSingleton&) = delete;
  /// Deletes the description under the lock.
  virtual ~CVNFSingleton();

  /// The process's singleton, made on first use and destroyed at process exit.
  static CVNFSingleton* GetInstance();

  /// The loaded description, loaded first (LoadBlock) when none is held; every call keeps
  /// \p printer as the latest handle. A failed load throws LoadBlock's exceptions and
  /// leaves no description, so the next call tries again. Later calls, for any printer,
  /// return the same description.
  virtual CDeviceDescription_PlugIn* Get(HANDLE printer);

  /// The cache key of \p files (in parse order) and the ".cfg" file \p cfgPath: per file
  /// a CMyHash of its name, attributes, low last-write time and low size (0 for a missing
  /// file), the files' hashes then hashed in order. Reads no file contents.
  static uint32_t CalcKey(const std::vector<std::u16string>& files, const std::u16string& cfgPath);

  /// The compiled description of \p printer: the cache file whose key matches the files'
  /// key, else the description files parsed in order with the pre-configuration of the
  /// ".cfg" file added, compiled and saved as the cache. \p key gets the key, \p firstFile
  /// the first description file. Throws std::invalid_argument: "CVnfFileInfo",
  /// "getCacheFileName", or the parser's errors (" is not found" after an empty path
  /// when the driver has no description file).
  static VnfBlockPtr LoadBlock(HANDLE printer, uint32_t& key, std::u16string& firstFile);

  /// Stamps \p block with \p key and the cache magic and writes it as the cache file at
  /// candidate 0, else candidate 1 of \p info. The file is written under a temporary name
  /// beside it and renamed into place, so a reader never sees a half-written file; an
  /// earlier file's last-write time is kept. \returns true when a candidate was written.
  static bool SaveCache(VnfBlock& block, uint32_t key, const CVnfFileInfo& info);

  /// The cache block of candidate 0, else candidate 1 of \p info: the first that is a
  /// private file (IsPrivateFile), that the block reader accepts and whose key is \p key.
  /// Null when there is none.
  static VnfBlockPtr ReadCache(uint32_t key, const CVnfFileInfo& info);

  /// True when \p path is a file that the current user owns and that nobody but that
  /// user, SYSTEM and the Administrators may write. The cache is trusted on metadata
  /// anyone can read, so a file someone else placed or can change is never read.
  static bool IsPrivateFile(const std::u16string& path);

 private:
  std::unique_ptr<CDeviceDescription_PlugIn_bin> m_description;
  HANDLE m_printer = nullptr;
};

/// The per-user registry path of the driver: "Software\<*RegSubKey:>" from the top level
/// of \p description, or "Software\Undefined\Print Driver Data" without one.
std::u16string GetDriverRegKeyPath(CDeviceDescription_PlugIn& description);
/// The same for the process's description, loaded for \p printer when none is held
/// (throws as CVNFSingleton::Get).
std::u16string GetDriverRegKeyPath(HANDLE printer);

}  // namespace Qvpf
