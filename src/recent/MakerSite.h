// MakerSite: the maker's web address, configured here and nowhere else.
//
// MakerSiteAddress is the one value to change; the other two forms are
// derived from it at compile time or on call:
//   MakerSiteAddress  scheme and host, no trailing slash  (page link, page comment)
//   MakerSiteHost     host only                          (text file, Info dialog caption)
//   MakerSiteLink()   scheme, host and "/"                (Info dialog link target)
// The texts are 8-bit ASCII. No Qt, no state, nothing throws except the
// allocation in MakerSiteLink.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view MakerSiteAddress = "https://www.mavisto.example";

namespace makersite_detail {
inline constexpr std::string_view SchemeMark = "://";

constexpr std::string_view HostOf(std::string_view address) {
  return address.substr(address.find(SchemeMark) + SchemeMark.size());
}
}  // namespace makersite_detail

static_assert(MakerSiteAddress.find(makersite_detail::SchemeMark) != std::string_view::npos,
              "MakerSiteAddress needs a scheme");
static_assert(!MakerSiteAddress.ends_with('/'), "MakerSiteAddress is written without a trailing slash");
static_assert(makersite_detail::HostOf(MakerSiteAddress).find('/') == std::string_view::npos,
              "MakerSiteAddress holds scheme and host only, no path");

inline constexpr std::string_view MakerSiteHost = makersite_detail::HostOf(MakerSiteAddress);

inline std::string MakerSiteLink() { return std::string(MakerSiteAddress) + '/'; }
