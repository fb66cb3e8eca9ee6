#pragma once

// The font files the tests and benchmarks engrave with, from the packages that the test set-up
// installs (fonts-dejavu-core, fonts-liberation2, fonts-arphic-uming, fonts-wqy-zenhei,
// hershey-fonts-data, and for the scripts that need shaping fonts-lohit-deva, fonts-thai-tlwg,
// fonts-hosny-amiri and culmus).

#include <string>

namespace scrivafresa::test_support {

inline const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
inline const std::string kLiberationSans =
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
inline const std::string kUMing = "/usr/share/fonts/truetype/arphic/uming.ttc";
inline const std::string kZenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
inline const std::string kLohitDevanagari =
    "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf";
inline const std::string kGaruda = "/usr/share/fonts/truetype/tlwg/Garuda.ttf";
inline const std::string kAmiri = "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf";
inline const std::string kFrankRuehl = "/usr/share/fonts/truetype/culmus/FrankRuehlCLM-Medium.ttf";
// The stroke fonts' folder, and its Roman Simplex.
inline const std::string kStrokeFonts = "/usr/share/hershey-fonts/";
inline const std::string kRomanSimplex = kStrokeFonts + "rowmans.jhf";

}  // namespace scrivafresa::test_support
