// The program's fixed names: the application title (the main window's
// caption and the start-up log), the title drawn in the caption strip, the
// version text and the maker's home page.
#pragma once

namespace vorn {

inline constexpr const char* kApplicationTitle = "Tesul Image Resizer";
inline constexpr const char* kCaptionStripTitle = "Vorn Image Resizer 2005";
inline constexpr const char* kVersionText = "5.0.160805.2145";
inline constexpr const char* kHomePageAddress = "https://www.tesultech.com/";

}  // namespace vorn
