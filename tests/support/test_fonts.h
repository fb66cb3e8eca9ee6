#pragma once

// The font files the tests and benchmarks engrave with, from the packages that the test set-up
// installs (fonts-dejavu-core, fonts-liberation2, fonts-arphic-uming, fonts-wqy-zenhei,
// hershey-fonts-data).

#include <string>

namespace scrivafresa::test_support {

inline const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
inline const std::string kLiberationSans =
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
inline const std::string kUMing = "/usr/share/fonts/truetype/arphic/uming.ttc";
inline const std::string kZenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
// The stroke fonts' folder, and its Roman Simplex.
inline const std::string kStrokeFonts = "/usr/share/hershey-fonts/";
inline const std::string kRomanSimplex = kStrokeFonts + "rowmans.jhf";

}  // namespace scrivafresa::test_support
