#include "generation/fonts/hershey_font.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace scrivafresa {
namespace {

constexpr std::size_t kNumberWidth = 5;
constexpr std::size_t kCountWidth = 3;
constexpr std::size_t kHeaderWidth = kNumberWidth + kCountWidth;
// Coordinates are distances from this character.
constexpr char kCoordinateOrigin = 'R';

bool IsPrintable(char c) {
    return c >= ' ' && c <= '~';
}

// A right-aligned whole number: spaces, then at least one digit.
bool IsNumberField(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    if (i == field.size()) return false;
    for (; i < field.size(); ++i)
        if (field[i] < '0' || field[i] > '9') return false;
    return true;
}

int NumberOf(std::string_view field) {
    int value = 0;
    for (char c : field)
        if (c != ' ') value = value * 10 + (c - '0');
    return value;
}

// Whether a line starts a glyph rather than carrying on the one before it: coordinates are
// letters and punctuation in practice, never a run of digits and spaces this long.
bool StartsGlyph(std::string_view line) {
    return line.size() >= kHeaderWidth && IsNumberField(line.substr(0, kNumberWidth)) &&
           IsNumberField(line.substr(kNumberWidth, kCountWidth));
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

std::string At(std::size_t line) {
    return "line " + std::to_string(line) + ": ";
}

// A glyph whose header has been read and whose coordinate characters are being gathered.
struct PendingGlyph {
    std::size_t line = 0;  // where its header stands
    std::size_t count = 0;
    std::string coordinates;

    std::size_t Missing() const { return 2 * count - coordinates.size(); }
};

int Coordinate(char c) {
    return c - kCoordinateOrigin;
}

std::string BuildGlyph(const PendingGlyph& pending, HersheyGlyph& glyph) {
    const std::string& c = pending.coordinates;
    glyph.left = Coordinate(c[0]);
    glyph.right = Coordinate(c[1]);
    if (glyph.left > glyph.right)
        return At(pending.line) + "the glyph's left bound " + std::to_string(glyph.left) +
               " lies right of its right bound " + std::to_string(glyph.right);
    bool penDown = false;
    for (std::size_t i = 2; i + 1 < c.size(); i += 2) {
        if (c[i] == ' ' && c[i + 1] == kCoordinateOrigin) {
            penDown = false;
            continue;
        }
        if (!penDown) glyph.strokes.emplace_back();
        penDown = true;
        glyph.strokes.back().push_back({Coordinate(c[i]), Coordinate(c[i + 1])});
    }
    return {};
}

std::string ShortGlyphProblem(const PendingGlyph& pending) {
    if (pending.coordinates.size() % 2 != 0)
        return At(pending.line) +
               "the glyph ends in half a coordinate pair (an odd number of coordinate "
               "characters)";
    return At(pending.line) + "the glyph's count is " + std::to_string(pending.count) +
           " coordinate pairs but it holds only " + std::to_string(pending.coordinates.size() / 2);
}

}  // namespace

HersheyFontReading ReadHersheyFont(std::string_view bytes) {
    HersheyFontReading reading;
    std::vector<HersheyGlyph>& glyphs = reading.font.glyphs;
    auto refuse = [&reading](std::string problem) {
        reading.font.glyphs.clear();
        reading.problem = std::move(problem);
        return reading;
    };

    std::optional<PendingGlyph> pending;
    // Takes a glyph's coordinate characters from a line; only spaces may follow the last one.
    auto gather = [&pending](std::string_view text, std::size_t lineNumber) -> std::string {
        const std::size_t taken = std::min(text.size(), pending->Missing());
        pending->coordinates.append(text.substr(0, taken));
        if (!IsBlank(text.substr(taken)))
            return At(lineNumber) + "the glyph holds more coordinate pairs than its count of " +
                   std::to_string(pending->count);
        return {};
    };
    auto finish = [&pending, &glyphs]() -> std::string {
        HersheyGlyph glyph;
        std::string problem = BuildGlyph(*pending, glyph);
        glyphs.push_back(std::move(glyph));
        pending.reset();
        return problem;
    };

    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (IsPrintable(line[i])) continue;
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(line[i]));
            return refuse(At(lineNumber) + "column " + std::to_string(i + 1) + " holds the byte " +
                          byte + ", not a printable ASCII character");
        }

        if (pending) {
            if (StartsGlyph(line)) return refuse(ShortGlyphProblem(*pending));
            if (std::string problem = gather(line, lineNumber); !problem.empty())
                return refuse(std::move(problem));
            if (pending->Missing() == 0) {
                if (std::string problem = finish(); !problem.empty())
                    return refuse(std::move(problem));
            }
            continue;
        }
        if (IsBlank(line)) continue;
        if (!StartsGlyph(line))
            return refuse(At(lineNumber) +
                          "a glyph must start with a 5-character number and a 3-character count");
        if (glyphs.size() == kMaxHersheyGlyphs)
            return refuse(At(lineNumber) + "more than " + std::to_string(kMaxHersheyGlyphs) +
                          " glyphs; a stroke font holds one for each character from 32 to 127");
        const int count = NumberOf(line.substr(kNumberWidth, kCountWidth));
        if (count == 0)
            return refuse(At(lineNumber) +
                          "the glyph's count is 0, leaving no room for its left and right bounds");
        pending.emplace();
        pending->line = lineNumber;
        pending->count = static_cast<std::size_t>(count);
        pending->coordinates.reserve(2 * pending->count);
        if (std::string problem = gather(line.substr(kHeaderWidth), lineNumber); !problem.empty())
            return refuse(std::move(problem));
        if (pending->Missing() == 0) {
            if (std::string problem = finish(); !problem.empty()) return refuse(std::move(problem));
        }
    }
    if (pending) return refuse(ShortGlyphProblem(*pending));
    if (glyphs.empty()) return refuse("the file holds no glyphs");
    return reading;
}

}  // namespace scrivafresa
