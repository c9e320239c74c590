// ExportKind: what a save of the palette writes, chosen in the save popup
// and carried by the description dialog (in its Tag) to the writer.
//
// The values are fixed: 0..2 are the program's own kinds in the order of
// the popup, the others follow them in the same order. A Tag holding any
// other number writes nothing.
#pragma once

enum ExportKind : int {
  ekQcsFile = 0,   // QCS colour scheme (.qcs)
  ekHtmlPage = 1,  // XHTML page (.html, .htm)
  ekTextFile = 2,  // plain text file (.txt)
  // For other programs (PeerPaletteFiles.h):
  ekGimpPalette = 3,   // GIMP palette (.gpl)
  ekCssVariables = 4,  // CSS custom properties (.css)
  ekJsonTokens = 5,    // design tokens (.json)
};
