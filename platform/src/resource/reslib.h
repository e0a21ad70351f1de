// platform/src/resource/reslib.h - a resource library read from its text form
// The text format is described in platform/README.md; the library holds each resource
// in the platform's binary form, keyed by type and name.
#pragma once

#include "common/file_stamp.h"
#include "win/types.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace qv {

struct Resource {
  std::vector<BYTE> data;
  /// A bitmap whose file (a real path) is read when the resource is first found; a
  /// string, not a path: a library names thousands of them.
  std::string pendingFile;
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
  void addBitmapFile(std::u16string nameKey, std::string file, WORD language = 0);

  /// The files a library's text named (read while parsing), for the cache of load.
  struct FileRead {
    std::filesystem::path path;
    std::string bytes;
    FileStamp stamp;
    bool trusted = false;  // the stamp alone tells a later change
  };
  using Types = std::map<std::u16string, std::map<std::u16string, std::map<WORD, Resource>>>;
  /// A library on the resources of \p types, shared with the libraries of the same file
  /// (a change copies them first); each library reads its pending bitmaps itself.
  explicit ResourceLibrary(std::shared_ptr<Types> types = nullptr);
  std::vector<FileRead>& filesRead() { return m_filesRead; }

 private:
  Types& ownTypes();
  std::shared_ptr<Types> m_types;
  std::vector<FileRead> m_filesRead;
  // The pending bitmaps this library has read, by type, name and language.
  mutable std::map<std::tuple<std::u16string, std::u16string, WORD>, Resource> m_read;
  mutable std::mutex m_pendingLock;
};

}  // namespace qv
