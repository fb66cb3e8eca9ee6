// A whole run with real fonts, the way a front end makes one: the text's outline in a font,
// then the bare program and the program made ready for a controller.
//
// Layout of an input, numbers little-endian:
//   0      font: the index of an entry of kFonts (modulo their number)
//   1-4    height in pixels, any 32-bit value (negative: em height; positive: cell height)
//   5      bits: 0 bold, 1 italic, 2 underline, 3 strike-out, 4 fixed pitch, 5 inches,
//          6-7 the character set (kCharsets)
//   6-7    scale, brought into kMinScale..kMaxScale
//   8-11   travel height, 12-15 engraving depth: any 32-bit value
//   16-19  feed in thousandths (0 stands for 1), 20-23 plunge feed, 24-27 spindle speed
//   28-    the text, at most 255 characters as the front ends allow (malformed bytes kept)
#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "fuzz/fuzz_inputs.h"
#include "fuzz/program_checks.h"
#include "generation/engraving_program.h"
#include "generation/outline_source.h"
#include "generation/utf8_text.h"

namespace scrivafresa::fuzzing {
namespace {

struct FontEntry {
    const char* file;  // traced from this file, or
    const char* name;  // matched by fontconfig from this family name
};

constexpr std::array kFonts{
    FontEntry{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", nullptr},
    FontEntry{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", nullptr},
    FontEntry{"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", nullptr},
    FontEntry{"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", nullptr},
    FontEntry{"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", nullptr},
    FontEntry{"/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf", nullptr},
    FontEntry{"/usr/share/fonts/truetype/arphic/uming.ttc", nullptr},
    FontEntry{"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", nullptr},
    FontEntry{nullptr, "Verdana"},
    FontEntry{nullptr, "DejaVu Sans"},
    FontEntry{nullptr, "Liberation Serif"},
    FontEntry{nullptr, "AR PL UMing CN"},
    FontEntry{nullptr, "WenQuanYi Zen Hei"},
    FontEntry{nullptr, ""},
};

constexpr std::array kCharsets{kDefaultCharset, kGb2312Charset, kShiftJisCharset, kRussianCharset};

constexpr std::size_t kMaxCharacters = 255;

// One source per font for the whole fuzzing session, as a front end keeps one: its caches are
// part of what is tried. Every name shares the fontconfig source.
OutlineSource& SourceFor(const FontEntry& entry) {
    static std::array<std::unique_ptr<OutlineSource>, kFonts.size()> fileSources;
    static OutlineSource matched;
    if (!entry.file) return matched;
    auto& source = fileSources[&entry - kFonts.data()];
    if (!source) source = std::make_unique<OutlineSource>(entry.file);
    return *source;
}

std::uint32_t Word(std::span<const std::uint8_t> input, std::size_t at) {
    return std::uint32_t{input[at]} | std::uint32_t{input[at + 1]} << 8 |
           std::uint32_t{input[at + 2]} << 16 | std::uint32_t{input[at + 3]} << 24;
}

std::int32_t SignedWord(std::span<const std::uint8_t> input, std::size_t at) {
    const std::uint32_t word = Word(input, at);
    std::int32_t value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// The text up to its 256th character.
std::string_view LimitedText(std::string_view text) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < kMaxCharacters; ++characters)
        DecodeCharacter(text, end);
    return text.substr(0, end);
}

}  // namespace

void RunTextInput(std::span<const std::uint8_t> input) {
    if (input.size() < kTextRunHeaderSize) return;
    const FontEntry& entry = kFonts[input[0] % kFonts.size()];
    const std::uint8_t bits = input[5];

    EngravingFont font;
    font.Name = entry.name ? entry.name : "any";
    font.Height = SignedWord(input, 1);
    font.Style.bold = bits & 1;
    font.Style.italic = bits & 2;
    font.Style.underline = bits & 4;
    font.Style.strikeOut = bits & 8;
    font.Pitch = bits & 16 ? FontPitch::Fixed : FontPitch::Default;
    font.Charset = kCharsets[bits >> 6];

    ProgramSettings settings;
    settings.scale = kMinScale + (input[6] | input[7] << 8) % (kMaxScale - kMinScale + 1);
    settings.travelHeight = SignedWord(input, 8);
    settings.engravingDepth = SignedWord(input, 12);

    ControllerWords controller;
    controller.feed = std::max<std::uint32_t>(Word(input, 16), 1);
    controller.plungeFeed = Word(input, 20);
    controller.spindleSpeed = Word(input, 24);
    controller.units = bits & 32 ? ProgramUnits::Inches : ProgramUnits::Millimetres;

    const std::string_view text(reinterpret_cast<const char*>(input.data()) + kTextRunHeaderSize,
                                input.size() - kTextRunHeaderSize);
    const TextOutline outline = SourceFor(entry).GetTextOutline(LimitedText(text), font);
    CheckProgram(GenerateProgram(outline, settings));
    CheckProgram(GenerateProgram(outline, settings, controller));
}

}  // namespace scrivafresa::fuzzing
