// Menus: menu items and popup menus, shown as real desktop menus whose
// every pixel comes from our own raster code.
//
// Structure. A TMenuItem is a component (usually owned by the form, so it
// can be found by name) and also a node of its menu's tree: Add/Insert hang
// it under a parent item, and an item frees its sub-items when it is freed.
// A TPopupMenu holds the root item Items(); the root's sub-items are the
// menu's entries. A caption of exactly "-" makes a separator; "&" marks the
// next character as the access key (underlined, and typing it chooses the
// item); "&&" is a literal "&". Captions are used as set: no access keys
// are added automatically. Invisible items are left out of the menu.
//
// Popping up. Popup(x, y) raises OnPopup, tells the popup observers, then
// builds the desktop menu from the items as they are at that moment and
// shows it with its top-left corner at screen pixel (x, y) (right-to-left
// menus: its top-right corner). It returns when the menu closes. The
// chosen item's OnClick runs after that, from the event loop (as a posted
// command does on the classic desktop), and only if the item still exists
// and is enabled. Hover, keyboard navigation (arrows, Enter, Escape, access
// keys) and sub-menus are the desktop menu's own.
//
// Window layout (pixels): a 1-pixel frame in clBtnShadow; inside it the
// items are stacked from y = 2 down, each as wide as the widest, with one
// spare row above the first and below the last that repeat that item's
// outer row, so a background drawn by the items runs up to the frame.
//
// Drawing. Each item is measured (width, height) and drawn through a
// TCanvas over the menu window's 24-bit raster, in window coordinates;
// the draw canvas is clipped to the item's rectangle. With OwnerDraw set on
// the menu, an item's OnMeasureItem (which starts from 0 x 0) and its
// OnDrawItem take over; items without these handlers, and every item of a
// menu without OwnerDraw, get the class library's standard look (flat,
// system colours: clMenu ground, clHighlight selection, image or check
// column on the left; an image's bottom-left colour is see-through, as in
// the styled look). "Selected" is the item under the pointer or the
// keyboard, also when it is disabled. As on the classic desktop, a row
// measured by its owner is 12 pixels (a check mark's width) wider than
// measured, and so is a standard row with sub-items; the class library
// draws the sub-menu arrow in the rightmost 12 pixels after the item. An exception thrown by a handler leaves
// that item as drawn so far; measuring falls back to the standard size.
//
// Ownership: items and image lists are not owned by the menu that uses
// them; a menu forgets an image list that is freed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/Classes.h"
#include "platform/classlib/Graphics.h"
#include "platform/classlib/ImgList.h"

class TMenuItem;
class TPopupMenu;

// Owner drawing, with the item as sender. Width and height are in/out.
using TMenuMeasureItemEvent = std::function<void(TObject* sender, TCanvas& canvas, int& width, int& height)>;
using TMenuDrawItemEvent = std::function<void(TObject* sender, TCanvas& canvas, const TRect& rect, bool selected)>;

enum TBiDiMode { bdLeftToRight, bdRightToLeft };

inline constexpr const char* cLineCaption = "-";

// The desktop's menu font (Arial, 11 pixels, clMenuText).
TFont SystemMenuFont();

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption) { caption_ = caption; }
  bool IsLine() const { return caption_ == cLineCaption; }
  // Checking a radio item unchecks the radio items of the same group
  // under the same parent.
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool radio) { radioItem_ = radio; }
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int group) { groupIndex_ = group; }
  // The menu's default item: drawn in bold by the standard look.
  bool Default() const { return default_; }
  void SetDefault(bool d) { default_ = d; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  // Index into GetImageList(); -1 for none.
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index) { imageIndex_ = index; }
  // Shortcut text shown right-aligned ("Ctrl+C"); no key is bound by it.
  const std::string& ShortCut() const { return shortCut_; }
  void SetShortCut(const std::string& text) { shortCut_ = text; }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }
  // Images for this item's sub-items (instead of the menu's).
  TImageList* SubMenuImages() const { return subMenuImages_; }
  void SetSubMenuImages(TImageList* images);
  // The item's own picture, used when it has no image-list image.
  TBitmap& Bitmap();
  bool HasBitmap() const { return bitmap_ && !bitmap_->Empty(); }

  TNotifyEvent OnClick;
  TMenuMeasureItemEvent OnMeasureItem;
  TMenuDrawItemEvent OnDrawItem;

  // The tree.
  int Count() const { return int(items_.size()); }
  TMenuItem* Items(int i) const { return items_[std::size_t(i)]; }
  TMenuItem* Parent() const { return parent_; }
  int MenuIndex() const;  // index under the parent, -1 without one
  // Takes item from its old parent, if any. Inserting an item under itself
  // or one of its own sub-items raises Exception("Menu inserted twice").
  void Add(TMenuItem* item) { Insert(Count(), item); }
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);  // unhooks it; the caller frees it
  void Delete(int index);        // frees the sub-item
  void Clear();                  // frees every sub-item
  // The first sub-item whose caption, without "&", equals caption.
  TMenuItem* Find(const std::string& caption) const;
  // Convenience for building menus in code: a new sub-item owned by this
  // item's owner (or the menu's owner).
  TMenuItem* AddItem(const std::string& caption, TNotifyEvent onClick = {}, int imageIndex = -1);
  TMenuItem* AddSeparator() { return AddItem(cLineCaption); }

  TPopupMenu* GetParentMenu() const;
  // The parent's sub-menu images if it has them, else the menu's images.
  TImageList* GetImageList() const;
  bool IsRightToLeft() const;

  // Raises OnClick.
  virtual void Click();

  // What the menu window asks of an item: the owner-draw handlers when the
  // menu draws its items itself, otherwise the standard look.
  void MeasureItem(TCanvas& canvas, int& width, int& height);
  void DrawItem(TCanvas& canvas, const TRect& rect, bool selected);
  // The standard look alone (also what a handler-less item gets).
  void MeasureStandard(TCanvas& canvas, int& width, int& height) const;
  void DrawStandard(TCanvas& canvas, const TRect& rect, bool selected) const;
  // Expires when the item is freed: an open menu window holds it to notice.
  std::weak_ptr<char> Lifetime() const { return alive_; }

 protected:
  void Notification(TComponent* component, bool removing) override;

 private:
  friend class TPopupMenu;
  std::string caption_;
  bool checked_ = false;
  bool radioItem_ = false;
  int groupIndex_ = 0;
  bool default_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  int imageIndex_ = -1;
  std::string shortCut_;
  std::string hint_;
  TImageList* subMenuImages_ = nullptr;
  std::unique_ptr<TBitmap> bitmap_;
  TMenuItem* parent_ = nullptr;
  TPopupMenu* menu_ = nullptr;  // set on a menu's root only
  std::vector<TMenuItem*> items_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  TMenuItem* Items() const { return items_.get(); }
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images);
  bool OwnerDraw() const { return ownerDraw_; }
  void SetOwnerDraw(bool ownerDraw) { ownerDraw_ = ownerDraw; }
  TBiDiMode BiDiMode() const { return biDiMode_; }
  void SetBiDiMode(TBiDiMode mode) { biDiMode_ = mode; }
  bool IsRightToLeft() const { return biDiMode_ == bdRightToLeft; }

  TNotifyEvent OnPopup;

  // Shows the menu at screen pixel (x, y); see the top of this file.
  void Popup(int x, int y);

  // Lays the menu out as Popup would and paints it into out (window
  // pixels), with `selected` drawn as the selected item; rects, when
  // given, receives the window rectangle of each of Items()'s sub-items
  // (empty for those left out). Raises neither OnPopup nor the observers.
  void PaintTo(TBitmap& out, const TMenuItem* selected = nullptr, std::vector<TRect>* rects = nullptr);

 protected:
  void Notification(TComponent* component, bool removing) override;

 private:
  std::unique_ptr<TMenuItem> items_;
  TImageList* images_ = nullptr;
  bool ownerDraw_ = false;
  TBiDiMode biDiMode_ = bdLeftToRight;
};

// Popup observers hear of every popup menu just before it shows (after its
// OnPopup). A menu styler uses this to take over menus of forms that were
// created after it.
using TPopupObserver = std::function<void(TPopupMenu& menu)>;
int AddPopupObserver(TPopupObserver observer);  // returns an id
void RemovePopupObserver(int id);
