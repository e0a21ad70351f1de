// platform/src/module/module_table.h - what other areas of the stand-in ask the module table
#pragma once

#include "resource/reslib.h"
#include "win/types.h"

#include <memory>
#include <string_view>

namespace qv {

/// The resources of a loaded module; null for an unknown handle or a module without any.
std::shared_ptr<const ResourceLibrary> moduleResources(HMODULE module);

/// The resources of the library file at a Windows path without loading it: a loaded or
/// registered module of that path, else the file read now. Null when there are none.
std::shared_ptr<const ResourceLibrary> libraryResourcesByPath(std::u16string_view path);

}  // namespace qv
