// pf/ui/include/qvui/featurecontrols/fc_lists.h - feature-specific list boxes and tree views
// The list boxes and the tree view of particular features with the members each keeps;
// CIconicListBox is the common base of the two icon lists.
#pragma once

#include "qvui/controls/listbox.h"
#include "qvui/controls/treeview.h"
#include "qvui/featurecontrols/fc_decorators.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Qvpf {

class CFavoriteDataCache;
class CToolTip;

/// A list box whose items show an icon; its subclasses set the icon parameters.
class CIconicListBox : public CListBox {
 public:
  using CListBox::CListBox;

 protected:
  void SetIconParameters(uint32_t defaultIcon, uint16_t iconSize, uint16_t itemHeight,
                         uint16_t textLeft, uint16_t iconLeft) {
    m_defaultIcon = defaultIcon;
    m_iconSize = iconSize;
    m_itemHeight = itemHeight;
    m_textLeft = textLeft;
    m_iconLeft = iconLeft;
  }

 public:
  /// The icon of an option without one of its own.
  uint32_t GetDefaultIcon() const { return m_defaultIcon; }
  /// Icon size, item height and the text's and icon's left edges, in pixels at 96 DPI.
  uint16_t GetIconSize() const { return m_iconSize; }
  uint16_t GetItemHeight() const { return m_itemHeight; }
  uint16_t GetTextLeft() const { return m_textLeft; }
  uint16_t GetIconLeft() const { return m_iconLeft; }

 private:
  uint32_t m_defaultIcon = 0;
  uint16_t m_iconSize = 0;
  uint16_t m_itemHeight = 0;
  uint16_t m_textLeft = 0;
  uint16_t m_iconLeft = 0;
};

class CListBox_FavoriteList : public CListBox {
 public:
  CListBox_FavoriteList(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                        CFavoriteDataCache* favorites, int32_t suffixId = 3)
      : CListBox(owner, data, dialog, name, suffixId), m_favorites(favorites) {}

  /// The screen's favourite information (not owned).
  CFavoriteDataCache* GetFavoriteInfo() const { return m_favorites; }
  int32_t GetValue() const { return m_value; }

 private:
  CFavoriteDataCache* m_favorites;
  int32_t m_value = 0;
};

class CListBox_GraphicsMode : public CListBox {
 public:
  using CListBox::CListBox;
  ~CListBox_GraphicsMode() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_GraphicsMode* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_GraphicsMode> m_handler;
};

class CListBox_HFPrintedItems : public CListBox {
 public:
  using CListBox::CListBox;
};

class CListBox_MarginsEntry : public CListBox {
 public:
  using CListBox::CListBox;
};

class CListBox_OptionList : public CListBox {
 public:
  using CListBox::CListBox;

  int32_t GetValue() const { return m_value; }

 private:
  int32_t m_value = 0;
};

class CListBox_PB_Summary : public CListBox {
 public:
  using CListBox::CListBox;

  int32_t GetFirstValue() const { return m_first; }
  int32_t GetSecondValue() const { return m_second; }
  int32_t GetThirdValue() const { return m_third; }

 private:
  int32_t m_first = 0;
  int32_t m_second = 0;
  int32_t m_third = 0;
};

class CListBox_WaterMark : public CListBox {
 public:
  using CListBox::CListBox;
};

class CListBox_DualColorHue : public CIconicListBox {
 public:
  CListBox_DualColorHue(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                        int32_t suffixId = 3)
      : CIconicListBox(owner, data, dialog, name, suffixId) {
    SetIconParameters(28242, 32, 34, 53, 12);
  }
};

class CListBox_ImageType : public CIconicListBox {
 public:
  CListBox_ImageType(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                     int32_t suffixId = 3)
      : CIconicListBox(owner, data, dialog, name, suffixId) {
    SetIconParameters(22142, 36, 38, 57, 18);
  }
};

class CTreeView_Favorite : public CTreeView {
 public:
  CTreeView_Favorite(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                     CFavoriteDataCache* favorites, int32_t suffixId = 3)
      : CTreeView(owner, data, dialog, name, suffixId), m_favorites(favorites) {}

  /// The screen's favourite information (not owned).
  CFavoriteDataCache* GetFavoriteInfo() const { return m_favorites; }
  /// A text its operations fill (empty at first).
  const std::u16string& GetText() const { return m_text; }

 private:
  CFavoriteDataCache* m_favorites;
  std::u16string m_text;
};

}  // namespace Qvpf
