// Menimal: the pictures of the image list menimal, which the picker's five
// value menus and the palette's popups share (the palette makes a list of
// its own only while no picker lends it one).
//
//   image 0     the copy icon of every value item
//   images 1-6  pick, erase, delete, and the three save kinds' pictures
//   image 7     the swatch icon of the last click, rebuilt at each click
//
// All are 16 x 16 with white as the mask colour (the design pictures hold
// no white, so the mask takes nothing from them). The swatch icon is a
// fuchsia ground, an 8 x 8 square at (4, 4) in ScaleColor(colour, 70) and a
// 6 x 6 square at (5, 5) in the colour: the menu styler keys out an image's
// bottom-left colour (the fuchsia), so only the bordered square shows, and a
// white swatch shows its darker ring alone.
#pragma once

#include "platform/classlib/ImgList.h"
#include "raster/Types.h"

// Adds images 0 to 6 (compiled-in pictures; one that cannot be loaded is
// left out).
void AddMenimalPictures(TImageList& menimal);

// Puts the swatch icon of colour into menimal as image 7: with 8 images the
// old image 7 goes first, so the list never holds more than 8. Returns its
// index (7 once the seven pictures are in).
int PutSwatchIcon(TImageList& menimal, ColorRef colour);
