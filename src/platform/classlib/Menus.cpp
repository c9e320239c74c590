#include "platform/classlib/Menus.h"

#include <QCoreApplication>

#include <algorithm>

#include "platform/classlib/Backend.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/Monitors.h"

namespace {

// Standard look.
constexpr int kStdColumn = 24;       // image or check column, at least
constexpr int kStdColumnPad = 6;     // column width beyond the image
constexpr int kStdTextGap = 4;       // column to text
constexpr int kStdRightPad = 14;     // text to the right edge
constexpr int kStdShortCutGap = 24;  // caption to shortcut text
constexpr int kStdItemPad = 8;       // item height beyond the text cell
constexpr int kStdImagePad = 6;      // item height beyond the image
constexpr int kStdSeparatorHeight = 7;

// Drops single accelerator marks and turns a doubled one into a literal ampersand: "Save && E&xit"
// becomes "Save & Exit".
std::string WithoutAccel(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') out.push_back('&'), ++i;
      continue;
    }
    out.push_back(s[i]);
  }
  return out;
}

// Adding radius to the squared limit rounds the disc out. For radius 2 the limit is 6, so offset
// (2, 1) with 5 is in and (2, 2) with 8 is out: a 5 x 5 block without its corners.
void FillDisc(TCanvas& c, int cx, int cy, int radius, TColor colour) {
  // Row spans of a circle of the given radius around the pixel centre.
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (dx * dx + dy * dy <= radius * radius + radius) c.SetPixel(cx + dx, cy + dy, colour);
}

void DrawTick(TCanvas& c, int left, int top, TColor colour) {
  // A 7 x 7 tick, three pixels thick, as the classic check glyph.
  c.Pen.Color = colour;
  c.Pen.Mode = pmCopy;
  // LineTo omits its end point, so the long stroke stops at left + 6. The three strokes, each one
  // row lower, then fill rows top to top + 6.
  for (int i = 0; i < 3; ++i) {
    c.MoveTo(left, top + 2 + i);
    c.LineTo(left + 2, top + 4 + i);
    c.LineTo(left + 7, top - 1 + i);
  }
}

// A function-local static is built on first use, so observers can register even during static
// initialisation.
std::vector<std::pair<int, TPopupObserver>>& Observers() {
  static std::vector<std::pair<int, TPopupObserver>> list;
  return list;
}

void NotifyObservers(TPopupMenu& menu) {
  auto copy = Observers();  // an observer may remove itself
  for (auto& o : copy) o.second(menu);
}

}  // namespace

TFont SystemMenuFont() {
  TFont f;
  f.Name = "Arial";
  f.Height = -11;
  f.Color = clMenuText;
  return f;
}

// Ids start at 1 and are not handed out again after a removal, so an outdated id cannot remove a
// later observer.
int AddPopupObserver(TPopupObserver observer) {
  static int next = 0;
  Observers().emplace_back(++next, std::move(observer));
  return next;
}

void RemovePopupObserver(int id) {
  auto& list = Observers();
  list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& o) { return o.first == id; }), list.end());
}

// ---------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  // Expires the weak pointers that Popup holds before anything else is torn down, so a queued
  // click finds the item gone. The children are deleted next, and the parent then drops its
  // pointer to this item.
  alive_.reset();
  Clear();
  if (parent_) parent_->Remove(this);
  if (subMenuImages_) subMenuImages_->RemoveFreeNotification(this);
}

void TMenuItem::SetChecked(bool checked) {
  checked_ = checked;
  // Only radio items under the same parent with the same group index give way. Unchecking the
  // current one leaves the group with none checked.
  if (!checked || !radioItem_ || !parent_) return;
  for (TMenuItem* sibling : parent_->items_)
    if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_) sibling->checked_ = false;
}

void TMenuItem::SetSubMenuImages(TImageList* images) {
  if (images == subMenuImages_) return;
  if (subMenuImages_) subMenuImages_->RemoveFreeNotification(this);
  subMenuImages_ = images;
  if (images) images->FreeNotification(this);
}

TBitmap& TMenuItem::Bitmap() {
  if (!bitmap_) bitmap_ = std::make_unique<TBitmap>();
  return *bitmap_;
}

int TMenuItem::MenuIndex() const {
  if (!parent_) return -1;
  auto it = std::find(parent_->items_.begin(), parent_->items_.end(), this);
  return it == parent_->items_.end() ? -1 : int(it - parent_->items_.begin());
}

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) return;
  // Refuses the item itself and any of its ancestors; such a loop would keep GetParentMenu
  // climbing forever.
  for (const TMenuItem* p = this; p; p = p->parent_)
    if (p == item) throw Exception("Menu inserted twice");
  // Detaching comes before the clamp because the item may already sit in this list. Moving A to
  // index 2 in A, B, C first leaves B, C, and then gives B, C, A.
  if (item->parent_) item->parent_->Remove(item);
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
}

void TMenuItem::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  TMenuItem* item = items_[std::size_t(index)];
  // Detached first, so the item's destructor has no parent left to update.
  Remove(item);
  delete item;
}

void TMenuItem::Clear() {
  while (!items_.empty()) Delete(Count() - 1);
}

TMenuItem* TMenuItem::Find(const std::string& caption) const {
  // Accelerators are ignored on both sides, so "Open" finds "&Open". Only direct children are
  // searched, and the first match wins.
  std::string wanted = WithoutAccel(caption);
  for (TMenuItem* item : items_)
    if (WithoutAccel(item->caption_) == wanted) return item;
  return nullptr;
}

TMenuItem* TMenuItem::AddItem(const std::string& caption, TNotifyEvent onClick, int imageIndex) {
  // The root item is created without an owner, so entries added directly to it take the menu's
  // owner instead.
  TComponent* owner = Owner();
  if (!owner)
    if (TPopupMenu* menu = GetParentMenu()) owner = menu->Owner();
  auto* item = new TMenuItem(owner);
  item->caption_ = caption;
  item->OnClick = std::move(onClick);
  item->imageIndex_ = imageIndex;
  Add(item);
  return item;
}

TPopupMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* p = this;
  while (p->parent_) p = p->parent_;
  return p->menu_;
}

TImageList* TMenuItem::GetImageList() const {
  // Only the immediate parent's submenu list counts; lists set further up are skipped in favour of
  // the menu's own.
  if (parent_ && parent_->subMenuImages_) return parent_->subMenuImages_;
  TPopupMenu* menu = GetParentMenu();
  return menu ? menu->Images() : nullptr;
}

bool TMenuItem::IsRightToLeft() const {
  TPopupMenu* menu = GetParentMenu();
  return menu && menu->IsRightToLeft();
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

void TMenuItem::Notification(TComponent* component, bool removing) {
  // The list is going away, so the pointer must be dropped before GetImageList can hand it out
  // again.
  if (removing && component == subMenuImages_) subMenuImages_ = nullptr;
}

void TMenuItem::MeasureItem(TCanvas& canvas, int& width, int& height) {
  TPopupMenu* menu = GetParentMenu();
  // Owner drawing needs both the menu's switch and a handler on this item; otherwise the standard
  // size applies. DrawItem decides the same way with its own handler.
  if (menu && menu->OwnerDraw() && OnMeasureItem) {
    width = 0;
    height = 0;
    OnMeasureItem(this, canvas, width, height);
    return;
  }
  MeasureStandard(canvas, width, height);
}

void TMenuItem::DrawItem(TCanvas& canvas, const TRect& rect, bool selected) {
  TPopupMenu* menu = GetParentMenu();
  if (menu && menu->OwnerDraw() && OnDrawItem) {
    OnDrawItem(this, canvas, rect, selected);
    return;
  }
  DrawStandard(canvas, rect, selected);
}

// ---------------------------------------------------------------- standard look

void TMenuItem::MeasureStandard(TCanvas& canvas, int& width, int& height) const {
  if (IsLine()) {
    width = 0;
    height = kStdSeparatorHeight;
    return;
  }
  canvas.Font.Assign(SystemMenuFont());
  // Set before measuring, since bold text is wider; DrawStandard applies the same style.
  if (default_) canvas.Font.Style |= fsBold;
  TRect r{};
  canvas.DrawText(caption_, r, DT_CALCRECT | DT_SINGLELINE);
  int textWidth = r.Width();
  int cell = canvas.TextHeight("W");
  int imageWidth = 0, imageHeight = 0;
  TImageList* images = GetImageList();
  if (images && imageIndex_ >= 0) {
    imageWidth = images->Width();
    imageHeight = images->Height();
  } else if (HasBitmap()) {
    imageWidth = bitmap_->Width();
    imageHeight = bitmap_->Height();
  }
  // A 16-pixel image keeps the minimum column of 24, a 32-pixel one widens it to 38. With column
  // 24 and a 50-pixel caption the width is 24 + 4 + 50 + 14 = 92, and a 30-pixel shortcut raises
  // it to 146.
  int column = std::max(kStdColumn, imageWidth + kStdColumnPad);
  width = column + kStdTextGap + textWidth + kStdRightPad;
  if (!shortCut_.empty()) width += kStdShortCutGap + canvas.TextWidth(shortCut_);
  height = std::max(cell + kStdItemPad, imageHeight + kStdImagePad);
}

void TMenuItem::DrawStandard(TCanvas& canvas, const TRect& rect, bool selected) const {
  bool rtl = IsRightToLeft();
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = selected && !IsLine() ? clHighlight : clMenu;
  canvas.FillRect(rect);
  if (IsLine()) {
    int y = rect.Top + rect.Height() / 2;
    canvas.Pen.Color = clBtnShadow;
    canvas.MoveTo(rect.Left + 2, y);
    canvas.LineTo(rect.Right - 2, y);
    return;
  }
  // Disabled wins over selected, so a disabled item keeps grey text even on the highlight.
  TColor text = !enabled_ ? clGrayText : selected ? clHighlightText : clMenuText;

  TImageList* images = GetImageList();
  // An index beyond the list falls back to the item's own bitmap, if it has one.
  bool listImage = images && imageIndex_ >= 0 && imageIndex_ < images->Count();
  int imageWidth = listImage ? images->Width() : HasBitmap() ? bitmap_->Width() : 0;
  int imageHeight = listImage ? images->Height() : HasBitmap() ? bitmap_->Height() : 0;
  int column = std::max(kStdColumn, imageWidth + kStdColumnPad);
  TRect col = rtl ? TRect{rect.Right - column, rect.Top, rect.Right, rect.Bottom}
                  : TRect{rect.Left, rect.Top, rect.Left + column, rect.Bottom};
  if (imageWidth > 0) {
    int ix = col.Left + (column - imageWidth) / 2;
    int iy = col.Top + (col.Height() - imageHeight) / 2;
    if (listImage && enabled_) {
      // Like the styled look, the picture's bottom-left colour is its
      // ground: a swatch on fuchsia shows only the swatch.
      TBitmap icon(imageWidth, imageHeight);
      // Pixels masked out in the list stay white here. If the bottom-left one is among them, white
      // becomes the colour that the final Draw skips.
      icon.Canvas().Brush.Color = clWhite;
      icon.Canvas().FillRect(Rect(0, 0, imageWidth, imageHeight));
      images->Draw(icon.Canvas(), 0, 0, imageIndex_);
      icon.Transparent = true;
      canvas.Draw(ix, iy, icon);
    } else if (listImage) {
      images->Draw(canvas, ix, iy, imageIndex_, false);
    } else {
      TBitmap& own = *bitmap_;
      // The flag is borrowed for this one draw and put back, so painting leaves the item's bitmap
      // settings as they were.
      bool keyed = own.Transparent;
      own.Transparent = true;
      canvas.Draw(ix, iy, own);
      own.Transparent = keyed;
    }
    // Beside a picture the check shows as a frame two pixels outside it, 20 x 20 around a 16 x 16
    // image. The brush is cleared so that Rectangle does not paint over the picture.
    if (checked_) {
      canvas.Pen.Color = selected ? clHighlightText : clBtnShadow;
      canvas.Brush.Style = bsClear;
      canvas.Rectangle(ix - 2, iy - 2, ix + imageWidth + 2, iy + imageHeight + 2);
      canvas.Brush.Style = bsSolid;
    }
  } else if (checked_) {
    int cx = col.Left + column / 2, cy = col.Top + col.Height() / 2;
    if (radioItem_)
      FillDisc(canvas, cx, cy, 2, text);
    else
      DrawTick(canvas, cx - 4, cy - 3, text);
  }

  canvas.Font.Assign(SystemMenuFont());
  if (default_) canvas.Font.Style |= fsBold;
  canvas.Font.Color = text;
  // The caption gets the space between the column and the far padding, mirrored for right-to-left
  // menus.
  TRect tr = rtl ? TRect{rect.Left + kStdRightPad, rect.Top, col.Left - kStdTextGap, rect.Bottom}
                 : TRect{col.Right + kStdTextGap, rect.Top, rect.Right - kStdRightPad, rect.Bottom};
  canvas.DrawText(caption_, tr, DT_SINGLELINE | DT_VCENTER | (rtl ? DT_RIGHT : DT_LEFT));
  if (!shortCut_.empty()) {
    // The shortcut uses the caption's rectangle but aligns to the opposite edge; the gap added in
    // MeasureStandard keeps the two apart. DT_NOPREFIX keeps an ampersand in it literal.
    TRect sr = tr;
    canvas.DrawText(shortCut_, sr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (rtl ? DT_LEFT : DT_RIGHT));
  }
}

// ---------------------------------------------------------------- TPopupMenu

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), items_(std::make_unique<TMenuItem>(nullptr)) {
  // This link is what GetParentMenu reaches at the top of the tree.
  items_->menu_ = this;
}

TPopupMenu::~TPopupMenu() {
  if (images_) images_->RemoveFreeNotification(this);
  items_.reset();
}

void TPopupMenu::SetImages(TImageList* images) {
  if (images == images_) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = images;
  if (images) images->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* component, bool removing) {
  if (removing && component == images_) images_ = nullptr;
}

void TPopupMenu::Popup(int x, int y) {
  if (OnPopup) OnPopup(this);
  NotifyObservers(*this);
  std::weak_ptr<char> menuAlive = items_->alive_;
  IFormHost* host = nullptr;
  if (auto* form = dynamic_cast<TForm*>(Owner())) host = form->Host();
  TMenuItem* item = Backend().PopupMenu(*items_, host, DesktopMonitors().DesktopFromScreen({x, y}), IsRightToLeft());
  if (menuAlive.expired() || !item) return;
  std::weak_ptr<char> itemAlive = item->alive_;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [item, itemAlive] {
        if (!itemAlive.expired() && item->Enabled()) item->Click();
      },
      Qt::QueuedConnection);
}

void TPopupMenu::PaintTo(TBitmap& out, const TMenuItem* selected, std::vector<TRect>* rects) {
  Backend().PaintMenu(*items_, IsRightToLeft(), selected, out, rects);
}
