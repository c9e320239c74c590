// The menu styler's measuring and drawing of one popup item.
//
// Each item is composed in a work bitmap 4 pixels wider than the item (the
// item's left edge is x = 4 in it) and copied to the menu in one block, so
// the menu never shows a half-drawn item.
#include <cctype>

#include "raster/Rounding.h"
#include "toolkit/ZoMyMenu.h"

namespace {

constexpr int kWorkMargin = 4;  // work bitmap columns left of the item
constexpr int kSeparatorHeight = 4;
constexpr int kCheckSquare = 10;     // check box without an icon
constexpr int kShortCutInset = 10;   // shortcut text's right edge from the item's
constexpr int kRadioCorner = 6;      // corner ellipse of a radio frame round an icon
constexpr int kDisabledWhiten = 40;  // percent, after greying
// Amount for DarkenChannels on SelectFill, so green drops by 48 and the other channels by 50.
constexpr int kShadowDarken = 50;

// A string of blanks gives an empty one: b runs up to e and the second loop never starts.
std::string Trimmed(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace((unsigned char)s[b])) ++b;
  while (e > b && std::isspace((unsigned char)s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The image list an item's picture comes from, or nullptr.
TImageList* ImageListOf(const TMenuItem* item) {
  TImageList* list = item->GetImageList();
  return list && item->ImageIndex() != -1 ? list : nullptr;
}

// Must look for the picture in the same order as BuildIcon, image list first and then the item's
// own bitmap, or the measured width would not fit the icon drawn.
TSize ImageSize(TMenuItem* item) {
  if (TImageList* list = ImageListOf(item)) return {list->Width(), list->Height()};
  if (item->HasBitmap()) return {item->Bitmap().Width(), item->Bitmap().Height()};
  return {0, 0};
}

// Leaves the brush solid and in this colour, and later drawing on the same canvas inherits it.
void Fill(TCanvas& c, const TRect& r, TColor colour) {
  c.Brush.Style = bsSolid;
  c.Brush.Color = colour;
  c.FillRect(r);
}

// The item's picture on white (what a new bitmap holds), drawn with its
// mask, or with automatic transparency for the item's own bitmap; at the
// scale the icon bitmap has.
bool BuildIcon(TMenuItem* item, TBitmap& icon) {
  if (TImageList* list = ImageListOf(item)) {
    icon.SetSize(list->Width(), list->Height());
    Fill(icon.Canvas(), Bounds(0, 0, icon.Width(), icon.Height()), clWhite);
    list->Draw(icon.Canvas(), 0, 0, item->ImageIndex(), true);
    return true;
  }
  if (item->HasBitmap()) {
    TBitmap& own = item->Bitmap();
    icon.SetSize(own.Width(), own.Height());
    Fill(icon.Canvas(), Bounds(0, 0, icon.Width(), icon.Height()), clWhite);
    // The bitmap belongs to the item, so its two transparency settings are saved, changed for this
    // one drawing and put back.
    bool transparent = own.Transparent;
    TColor key = own.TransparentColor;
    own.Transparent = true;
    own.TransparentColor = clNone;
    icon.Canvas().Draw(0, 0, own);
    own.Transparent = transparent;
    own.TransparentColor = key;
    return true;
  }
  return false;
}

// Applies f to every raster pixel; runs of one colour are converted once.
template <class F>
void TransformPixels(TBitmap& bmp, F f) {
  bool cached = false;
  ColorRef lastIn = 0, lastOut = 0;
  for (int y = 0; y < bmp.DeviceHeight(); ++y)
    for (int x = 0; x < bmp.DeviceWidth(); ++x) {
      ColorRef c = bmp.PixelColor(x, y);
      if (!cached || c != lastIn) {
        lastIn = c;
        lastOut = ColorToRGB(f(c));
        cached = true;
      }
      bmp.SetPixelColor(x, y, lastOut);
    }
}

// Pixel centres inside the ellipse that fills box (right, bottom exclusive).
bool InEllipse(const TRect& box, int x, int y) {
  // Coordinates are doubled so that pixel centres and the box centre are whole numbers. In a 10 x
  // 10 box at 0, pixel (0, 0) has dx = dy = -9 and 16200 > 10000, so it is outside; pixel (1, 1)
  // has -7 and 9800, so it is inside. The products are fourth powers of the size, about 8.1e9 for
  // 300 pixels, hence long long.
  long long a = box.Width(), b = box.Height();
  if (a <= 0 || b <= 0) return false;
  long long dx = 2LL * x + 1 - (box.Left + box.Right);
  long long dy = 2LL * y + 1 - (box.Top + box.Bottom);
  return dx * dx * b * b + dy * dy * a * a <= a * a * b * b;
}

bool InRoundRect(const TRect& box, int corner, int x, int y) {
  if (!box.Contains({x, y})) return false;
  int half = corner / 2;
  bool left = x < box.Left + half, right = x >= box.Right - half;
  bool top = y < box.Top + half, bottom = y >= box.Bottom - half;
  // Only pixels in one of the four corner squares need the ellipse test. With a corner of 6, pixel
  // (0, 0) gives 1800 > 1296 and is cut, while (1, 0) gives 1224 and stays, so each corner loses
  // one pixel.
  if (!(left || right) || !(top || bottom)) return true;
  int cl = left ? box.Left : box.Right - corner;
  int ct = top ? box.Top : box.Bottom - corner;
  return InEllipse(Bounds(cl, ct, corner, corner), x, y);
}

// A GDI-style closed shape: the pen draws its boundary pixels (inside, with
// a 4-neighbour outside), the brush the inside.
template <class Inside>
void DrawShape(TCanvas& c, const TRect& box, Inside inside) {
  for (int y = box.Top; y < box.Bottom; ++y)
    for (int x = box.Left; x < box.Right; ++x) {
      if (!inside(x, y)) continue;
      // Asks about points up to one pixel beyond the box, so inside() must answer false there, as
      // both shape tests do.
      bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      if (edge && c.Pen.Style != psClear)
        c.SetPixel(x, y, c.Pen.Color);
      else if (!edge && c.Brush.Style != bsClear)
        c.SetPixel(x, y, c.Brush.Color);
    }
}

void Ellipse(TCanvas& c, const TRect& box) {
  DrawShape(c, box, [&](int x, int y) { return InEllipse(box, x, y); });
}

void RoundRect(TCanvas& c, const TRect& box, int corner) {
  DrawShape(c, box, [&](int x, int y) { return InRoundRect(box, corner, x, y); });
}

void Line(TCanvas& c, int x0, int y0, int x1, int y1) {
  c.MoveTo(x0, y0);
  c.LineTo(x1, y1);
}

}  // namespace

void TZoMyMenu::MeasureItem(TMenuItem* item, TCanvas& canvas, int& width, int& height) {
  if (!active_ || !item) return;
  const bool separator = item->IsLine();
  std::string text = separator ? std::string() : item->Caption();
  // The shortcut shares the line with the caption; the width of "WWW" keeps a gap between them.
  if (!Trimmed(item->ShortCut()).empty()) text += item->ShortCut() + "WWW";
  canvas.Font.Assign(font_);
  // DrawItem makes the same change, so the width measured is that of the bold text it draws.
  if (item->Default()) canvas.Font.Style |= fsBold;
  TSize extent = canvas.TextExtent(text);
  int w = extent.cx + 5;
  // The marker itself is not drawn, it underlines the next letter, so its width is taken off once.
  if (text.find('&') != std::string::npos) w -= canvas.TextWidth("&");
  if (item->Count() > 0) w += 6;
  TSize image = ImageSize(item);
  // The caller's width is a lower limit here, as is the height for normal items; a separator sets
  // its height outright.
  width = std::max(width, w + std::max(image.cx, iconWidth_));
  if (separator) {
    height = kSeparatorHeight;
    return;
  }
  int th = extent.cy;
  // A text height of 13 gives 13 + 10 = 23, just above the 22 a 16-pixel icon needs; a height of
  // 14 adds 10.5, rounded to the even 10, for 24.
  int h = th + int(RoundHalfEven(0.75L * th));
  height = std::max(height, std::max(h, image.cy + 6));
}

void TZoMyMenu::DrawItem(TMenuItem* item, TCanvas& canvas, const TRect& rect, bool selected) {
  if (!active_ || !item) return;
  try {
    const int W = rect.Width(), H = rect.Height();
    if (W <= 0 || H <= 0) return;
    const bool rtl = item->IsRightToLeft();
    const bool enabled = item->Enabled();
    const bool checked = item->Checked();

    // At the menu's scale, so the item is drawn at its raster pixels.
    TBitmap work;
    work.SetScale(canvas.Scale());
    work.SetSize(W + kWorkMargin, H);
    TCanvas& c = work.Canvas();
    Fill(c, Bounds(0, 0, work.Width(), H), clWhite);
    TRect R{kWorkMargin, 0, W + kWorkMargin, H};
    if (colorsDirty_) ResolveMenuColors(c);
    c.Font.Assign(font_);
    if (item->Default()) c.Font.Style |= fsBold;
    R.Bottom += 1;
    const bool separator = item->IsLine();
    // Right-to-left reading puts the leading space at the right end.
    const std::string text = rtl ? item->Caption() + " " : " " + item->Caption();

    TBitmap icon;
    icon.SetScale(canvas.Scale());
    const bool hasIcon = BuildIcon(item, icon);
    const int iw = hasIcon ? icon.Width() : 0;

    // Rectangles.
    TRect column = rtl ? TRect{R.Right - iconWidth_, R.Top, R.Right, R.Bottom}
                       : TRect{R.Left, R.Top, R.Left + iconWidth_, R.Bottom};
    TRect box;
    if (hasIcon) {
      box = {column.Left + 1, column.Top + 2, column.Right - 3, column.Bottom - 2};
    } else {
      int l = column.Left + (column.Width() - kCheckSquare) / 2;
      int t = column.Top + (column.Height() - kCheckSquare) / 2;
      box = Bounds(l, t, kCheckSquare, kCheckSquare);
    }
    if (hasIcon && iw > iconWidth_) {
      if (rtl)
        box.Left = box.Right - iw;
      else
        box.Right = box.Left + iw;
    }
    TRect textRect = R;
    if (rtl) {
      textRect.Right = std::min(R.Right - iconWidth_, R.Right - iw - 8);
    } else {
      textRect.Left = iw > iconWidth_ ? R.Left + iw + 4 : R.Left + iconWidth_;
    }

    // Background.
    if (highColor_ && gradient_) {
      // Mirrored for right-to-left: the extra 2 columns go on the far side.
      TRect g = R;
      if (rtl)
        g.Left -= 2;
      else
        g.Right += 2;
      int off = 0;
      for (int i = 0; i <= g.Width(); ++i) {
        int x = rtl ? g.Right - 1 - i : g.Left + i;
        off += (i > 0 && i < iconWidth_ + 5) ? 3 : 1;
        off = std::min(off, 96);
        Fill(c, {x, g.Top, x + 1, g.Bottom}, WhitenByPercent(colors_.IconBack, off));
      }
    } else {
      Fill(c, Bounds(0, 0, work.Width(), H), colors_.MenuBack);
      Fill(c, column, colors_.IconBack);
    }

    // Selection: disabled items show none.
    if (selected && drawSelect_ && enabled) {
      c.Pen.Style = psSolid;
      c.Pen.Mode = pmCopy;
      c.Pen.Color = colors_.SelectBorder;
      c.Brush.Style = bsSolid;
      c.Brush.Color = colors_.SelectFill;
      c.Rectangle(R.Left, R.Top + 1, R.Right, R.Bottom - 1);
    }

    if (checked) DrawCheck(c, box, item->RadioItem(), hasIcon, selected, enabled);
    if (hasIcon) DrawIcon(c, icon, column, selected, enabled, checked, rtl);

    if (separator) {
      int y = textRect.Top + int(RoundHalfEven((textRect.Bottom - textRect.Top) / 2.0L));
      c.Pen.Style = psSolid;
      c.Pen.Mode = pmCopy;
      c.Pen.Color = colors_.SeparatorPen;
      if (rtl)
        Line(c, textRect.Left, y, textRect.Right - 7, y);
      else
        Line(c, textRect.Left + 7, y, textRect.Right, y);
    } else {
      TRect r = textRect;
      if (rtl)
        r.Right -= 3;
      else
        r.Left += 3;
      r.Top += (textRect.Height() - c.TextHeight("W")) / 2;
      DrawItemText(c, item, text, r, DT_SINGLELINE | (rtl ? DT_RIGHT : DT_LEFT), selected);
    }

    canvas.Draw(rect.Left - kWorkMargin, rect.Top, work);
  } catch (...) {
    // A failing item keeps what was drawn before; the menu goes on.
  }
}

void TZoMyMenu::DrawCheck(TCanvas& c, const TRect& box, bool radio, bool hasIcon, bool selected, bool enabled) {
  c.Pen.Style = psSolid;
  c.Pen.Mode = pmCopy;
  c.Brush.Style = bsSolid;
  const TColor fill = selected ? colors_.CheckSelectedFill : colors_.CheckFill;
  // Picks one of four marks: a plain frame round an icon, a rounded frame for a radio item with an
  // icon, a circle with a dot for one without, and the ticked square at the end.
  if (radio || hasIcon) {
    // Disabled marks keep whatever brush the item left.
    if (enabled) {
      c.Pen.Color = colors_.SelectBorder;
      c.Brush.Color = fill;
    } else {
      c.Pen.Color = colors_.DisabledText;
    }
    if (!radio) {
      c.Rectangle(box);
    } else if (hasIcon) {
      RoundRect(c, box, kRadioCorner);
    } else {
      Ellipse(c, box);
      // With the brush in the pen's colour, the second ellipse becomes a solid dot, 6 pixels
      // across in a 10-pixel box.
      c.Brush.Color = c.Pen.Color;
      Ellipse(c, {box.Left + 2, box.Top + 2, box.Right - 2, box.Bottom - 2});
    }
    return;
  }
  c.Pen.Color = enabled ? colors_.CheckPen : colors_.DisabledText;
  if (enabled) c.Brush.Color = fill;
  c.Rectangle(box);
  c.Pen.Color = enabled ? clBlack : colors_.DisabledText;
  // Only marks without an icon get here, so the box is the 10 x 10 square these offsets are meant
  // for. Three short strokes thicken the left arm of the tick and two longer ones the right arm,
  // the first of which is aimed past the top right corner.
  const int L = box.Left, T = box.Top, R = box.Right, B = box.Bottom;
  Line(c, L + 1, T + 5, L + 4, B - 2);
  Line(c, L + 2, T + 5, L + 4, B - 3);
  Line(c, L + 2, T + 4, L + 5, B - 3);
  Line(c, L + 4, B - 3, R + 2, T - 1);
  Line(c, L + 4, B - 2, R - 2, T + 3);
}

void TZoMyMenu::DrawIcon(TCanvas& c, TBitmap& icon, const TRect& column, bool selected, bool enabled, bool checked,
                         bool rtl) {
  const int w = icon.Width(), h = icon.Height();
  int y = column.Top + 3;
  int x = w < iconWidth_ ? column.Left + (iconWidth_ - w) / 2 - 1 : rtl ? column.Right - w - 2 : column.Left + 2;
  const bool lifted = selected && enabled && !checked;
  if (lifted) {
    --x;
    --y;
  }
  if (!selected && enabled && !checked && highColor_) {
    int dim = dimLevel_;
    TransformPixels(icon, [dim](ColorRef p) { return WhitenByPercent(p, dim); });
  }
  if (!enabled) {
    int grey = grayLevel_;
    TransformPixels(icon, [grey](ColorRef p) { return WhitenByPercent(GreyLevelOf(p, grey), kDisabledWhiten); });
  }
  if (lifted) {
    const TColor shadow = DarkenChannels(colors_.SelectFill, kShadowDarken);
    const ColorRef key = icon.KeyColor();
    if (icon.Scale() == 1) {
      for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
          if (icon.PixelColor(col, row) != key) c.SetPixel(x + 2 + col, y + 2 + row, shadow);
    } else {
      // The shadow of every raster pixel of the icon.
      TBitmap flat, shape(w, h, pf8bit);
      flat.SetScale(icon.Scale());
      flat.SetSize(w, h);
      flat.Canvas().Brush.Color = shadow;
      flat.Canvas().FillRect(Bounds(0, 0, w, h));
      shape.SetScale(icon.Scale());
      for (int row = 0; row < icon.DeviceHeight(); ++row)
        for (int col = 0; col < icon.DeviceWidth(); ++col)
          shape.ScanLine(row)[col] = icon.PixelColor(col, row) != key ? 0 : 255;
      c.DrawMasked(x + 2, y + 2, flat, shape);
    }
  }
  icon.Transparent = true;
  icon.TransparentColor = clNone;
  c.Draw(x, y, icon);
}

void TZoMyMenu::DrawItemText(TCanvas& c, TMenuItem* item, const std::string& text, TRect rect, unsigned format,
                             bool selected) {
  TColor colour = font_.Color;
  if (selected) colour = colors_.SelectText;
  // Tested last so that a disabled item keeps its disabled colour even while it is selected.
  if (!item->Enabled()) colour = colors_.DisabledText;
  // Text must not paint a background, or it would cover the selection fill or the gradient.
  c.Brush.Style = bsClear;
  const unsigned captionFormat = format | DT_EXPANDTABS;
  if (item->Default() && item->Enabled()) {
    struct Step {
      int dx, dy, amount;
    };
    for (Step s : {Step{1, 0, 30}, Step{1, 2, 30}, Step{0, 1, 40}, Step{1, 1, 60}}) {
      TRect shifted = rect.Offset(s.dx, s.dy);
      // Each copy is a darker shade of the pixel at its own top left corner, read just before
      // drawing, so the embossing follows the background. The mask keeps only the three colour
      // bytes.
      c.Font.Color = DarkenChannels(c.Pixel(shifted.Left, shifted.Top) & 0x00FFFFFF, s.amount);
      c.DrawText(text, shifted, captionFormat);
    }
  }
  // The caption goes on last, over the shifted copies, which then show only at its edges.
  c.Font.Color = colour;
  TRect captionRect = rect;
  c.DrawText(text, captionRect, captionFormat);
  // DrawItem passes DT_RIGHT only for right-to-left items, so the flag also tells the reading
  // direction.
  const bool rtl = (format & DT_RIGHT) != 0;
  // The shortcut goes to the edge opposite the caption, in the same row; without a shortcut only a
  // blank is drawn.
  TRect shortCutRect = rect;
  if (rtl)
    shortCutRect.Left += kShortCutInset;
  else
    shortCutRect.Right -= kShortCutInset;
  c.DrawText(item->ShortCut() + " ", shortCutRect, DT_SINGLELINE | (rtl ? DT_LEFT : DT_RIGHT));
}
