// PortalOffer: whether an interface of the desktop portal offers what the
// program needs, as far as it is known yet. No Qt: the colour pick's and
// the screen cast's headers answer with it.
#pragma once

enum class TPortalOffer {
  Unknown,     // not asked yet
  Asking,      // asked, no answer yet
  Offered,     // the interface is there and offers it
  NotOffered,  // no interface, too old a one, or no bus
};
