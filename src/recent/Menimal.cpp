#include "recent/Menimal.h"

#include <string>

#include "colour/zox_wrn_utilz.h"

void AddMenimalPictures(TImageList& menimal) {
  const char* pictures[7] = {"0_copy", "1_pick", "2_erase", "3_delete", "4_save_qcs", "5_save_html", "6_save_text"};
  for (const char* picture : pictures) {
    TBitmap b;
    if (b.LoadFromFile(std::string(":/menu/") + picture + ".png")) menimal.Add(b, clWhite);
  }
}

int PutSwatchIcon(TImageList& menimal, ColorRef colour) {
  TBitmap icon(16, 16, pf24bit);
  TCanvas& c = icon.Canvas();
  c.Brush.Style = bsSolid;
  c.Brush.Color = clFuchsia;
  c.FillRect(Rect(0, 0, 16, 16));
  c.Brush.Color = ScaleColor(colour, 70);
  c.FillRect(Rect(4, 4, 12, 12));
  c.Brush.Color = colour;
  c.FillRect(Rect(5, 5, 11, 11));
  if (menimal.Count() == 8) menimal.Delete(7);
  return menimal.Add(icon, clWhite);
}
