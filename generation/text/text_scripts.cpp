#include "generation/text/text_scripts.h"

#include <array>
#include <optional>

#include "generation/text/utf8_text.h"

namespace scrivafresa {
namespace {

struct ScriptRange {
    char32_t first;
    char32_t last;
    std::string_view name;
};

// Unicode blocks, in code point order.
constexpr std::array kUnshapedScripts = {
    ScriptRange{0x0590, 0x05FF, "Hebrew"},     ScriptRange{0x0600, 0x06FF, "Arabic"},
    ScriptRange{0x0700, 0x074F, "Syriac"},     ScriptRange{0x0750, 0x077F, "Arabic"},
    ScriptRange{0x0780, 0x07BF, "Thaana"},     ScriptRange{0x07C0, 0x07FF, "N'Ko"},
    ScriptRange{0x0860, 0x086F, "Syriac"},     ScriptRange{0x0870, 0x08FF, "Arabic"},
    ScriptRange{0x0900, 0x097F, "Devanagari"}, ScriptRange{0x0980, 0x09FF, "Bengali"},
    ScriptRange{0x0A00, 0x0A7F, "Gurmukhi"},   ScriptRange{0x0A80, 0x0AFF, "Gujarati"},
    ScriptRange{0x0B00, 0x0B7F, "Oriya"},      ScriptRange{0x0B80, 0x0BFF, "Tamil"},
    ScriptRange{0x0C00, 0x0C7F, "Telugu"},     ScriptRange{0x0C80, 0x0CFF, "Kannada"},
    ScriptRange{0x0D00, 0x0D7F, "Malayalam"},  ScriptRange{0x0D80, 0x0DFF, "Sinhala"},
    ScriptRange{0x0F00, 0x0FFF, "Tibetan"},    ScriptRange{0x1000, 0x109F, "Myanmar"},
    ScriptRange{0x1780, 0x17FF, "Khmer"},      ScriptRange{0x1800, 0x18AF, "Mongolian"},
    ScriptRange{0x19E0, 0x19FF, "Khmer"},      ScriptRange{0xA8E0, 0xA8FF, "Devanagari"},
    ScriptRange{0xA9E0, 0xA9FF, "Myanmar"},    ScriptRange{0xAA60, 0xAA7F, "Myanmar"},
    ScriptRange{0xFB1D, 0xFB4F, "Hebrew"},     ScriptRange{0xFB50, 0xFDFF, "Arabic"},
    ScriptRange{0xFE70, 0xFEFC, "Arabic"},
};

}  // namespace

std::string_view UnshapedScript(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<char32_t> c = DecodeCharacter(text, i);
        if (!c) continue;
        for (const ScriptRange& range : kUnshapedScripts)
            if (*c >= range.first && *c <= range.last) return range.name;
    }
    return {};
}

}  // namespace scrivafresa
