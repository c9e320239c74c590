// Alignment: horizontal placement of a caption or text inside its box.
#pragma once

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
