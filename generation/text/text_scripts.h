#pragma once

#include <string_view>

namespace scrivafresa {

// The English name of the first script in UTF-8 text that needs shaping to be read ("Hebrew",
// "Arabic", ...), or empty. Glyphs are laid out one after another, left to right, so such
// text comes out in the wrong order, its letters unjoined or its vowel signs and conjuncts
// unformed. Right-to-left and joining scripts count (Hebrew, Arabic, Syriac, Thaana, N'Ko,
// Mongolian), and so do the scripts of South and South-East Asia whose vowel signs move and
// whose consonants combine (Devanagari to Sinhala, Tibetan, Myanmar, Khmer). Thai and Lao are
// written in the order they are read and keep their letters apart, so they do not count.
std::string_view UnshapedScript(std::string_view text);

}  // namespace scrivafresa
