// platform/src/resource/reslib.h - a resource library read from its text form
// The text format is described in platform/README.md; the library holds each resource
// in the platform's binary form, keyed by type and name.
#pragma once

#include "win/types.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qv {

struct Resource {
  std::vector<BYTE> data;
  /// A bitmap whose file is read when the resource is first found (empty once read).
  std::filesystem::path pendingFile;
  /// The pending file could not be read as a bitmap: the resource is not there.
  bool unreadable = false;
};

/// Key of a type or name: "#<id>" for an integer id, the upper-cased text otherwise
/// (a text "#123" is the id 123).
std::u16string resourceKey(LPCWSTR typeOrName);

class ResourceLibrary {
 public:
  /// Reads \p file (a real path); files named inside are relative to its folder.
  /// \returns null with \p error set when the file is not a resource library or is wrong.
  static std::shared_ptr<ResourceLibrary> load(const std::filesystem::path& file,
                                               std::string* error);
  /// Reads a library from its \p text; files named inside are relative to \p folder.
  /// \returns null with \p error set (the reason, with its line) when the text is wrong.
  static std::shared_ptr<ResourceLibrary> parse(const std::string& text,
                                                const std::filesystem::path& folder,
                                                std::string* error);
  /// True when \p file starts with the format's first line.
  static bool isLibraryFile(const std::filesystem::path& file);

  /// The resource, or null; \p typeFound tells whether the type exists at all. Of a
  /// resource in several languages: the first of \p languages that it has, else the
  /// neutral one (0), else U.S. English (0x0409), else the first it has.
  const Resource* find(LPCWSTR type, LPCWSTR name, bool* typeFound,
                       const std::vector<WORD>& languages = {}) const;

  /// Adds a resource in \p language (0: neutral, what a text without LANGUAGE gives).
  void add(std::u16string typeKey, std::u16string nameKey, std::vector<BYTE> data,
           WORD language = 0);
  /// Adds the RT_BITMAP resource of the bitmap file \p file, read when it is first found;
  /// a file that is then missing or no bitmap leaves the resource out.
  void addBitmapFile(std::u16string nameKey, std::filesystem::path file, WORD language = 0);

 private:
  std::map<std::u16string, std::map<std::u16string, std::map<WORD, Resource>>> m_types;
  mutable std::mutex m_pendingLock;
};

}  // namespace qv
