// pf/framework/include/qvpf/layouthandler_if.h - the property-sheet layout questions
// ILayoutHandler reads the sheet layout of the description: its top-level elements, tabs,
// the children and hierarchy of an element, the resources and features an element shows.
// Element names are narrow texts compared byte for byte; an unknown name throws
// std::invalid_argument. CLayoutHandler (layouthandler.h) implements it.
#pragma once

#include "win/types.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Qvpf {

class CDeviceDescription_PlugIn;
class IDeviceModelMgr;

class ILayoutHandler {
 public:
  virtual ~ILayoutHandler() = default;
  /// Builds the elements of \p description; \p manager answers the switches' options.
  virtual bool Init(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager) = 0;
  virtual bool GetResourceDllList(std::list<std::string>& libraries) = 0;
  /// The default library list of \p kind ("String" or "Layout").
  virtual bool GetDefaultResourceDll(const std::u16string& kind, std::u16string& libraries) = 0;
  /// The pages of the sheet \p sheetKind ("DOCPROP" or "DEVPROP"; another text throws).
  virtual bool EnumTopLevels(const std::string& sheetKind, std::list<std::string>& names) = 0;
  virtual bool EnumTabs(const std::string& sheetKind, std::list<std::string>& names) = 0;
  /// The element's hierarchy; with \p sort in byte order without duplicates.
  virtual bool EnumHierarchy(const std::string& name, std::list<std::string>& names, bool sort) = 0;
  /// The element's children, in description order with \p documentOrder, else by kind.
  virtual bool EnumLayout(const std::string& name, std::list<std::string>& names,
                          bool documentOrder) = 0;
  virtual bool GetResource(const std::string& name, const std::string& attribute,
                           std::u16string& libraries, uint32_t& id) = 0;
  /// The feature the element shows under the current settings.
  virtual bool GetFeature(const std::string& name, std::string& feature) = 0;
  /// Every feature the element can show, in byte order.
  virtual bool GetFeatures(const std::string& name, std::vector<std::string>& features) = 0;
  virtual int32_t GetLayoutTypeID(const std::string& name) = 0;
  /// The element's (switched) \p keyword text, empty when missing; also stored in \p text.
  virtual std::string GetLayoutAttrID(std::string& text, const std::string& keyword,
                                      const std::string& name) = 0;
  virtual int32_t GetLayoutLevel(const std::string& name) = 0;
};

}  // namespace Qvpf
