#include "generation/fonts/hershey_face.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>

namespace scrivafresa {
namespace {

constexpr std::array<StrokeFaceName, 10> kStrokeFaces = {{
    {"Hershey Roman Simplex", "rowmans.jhf", false},
    {"Hershey Roman Duplex", "rowmand.jhf", false},
    {"Hershey Roman Triplex", "rowmant.jhf", false},
    {"Hershey Sans Light", "futural.jhf", false},
    {"Hershey Sans Medium", "futuram.jhf", false},
    {"Hershey Script Simplex", "scripts.jhf", true},
    {"Hershey Script Complex", "scriptc.jhf", true},
    {"Hershey Gothic English", "gothiceng.jhf", false},
    {"Hershey Times Roman", "timesr.jhf", false},
    {"Hershey Times Italic", "timesi.jhf", true},
}};

// Far more than 96 glyphs of 999 pairs take; a larger file is not a stroke font.
constexpr std::size_t kMaxFileBytes = 1 << 20;

constexpr int kUnitsPerEm = 32;
constexpr int kCapHeight = 21;
constexpr int kAscent = 25;  // from the top of the cell to the baseline
// Underline below the baseline; strike-out through the middle of the lowercase letters.
constexpr int kUnderlineDepth = 4;
constexpr int kStrikeOutHeight = 7;
// The same limits as outline faces: larger em sizes fit no machine's table.
constexpr int kMaxEmPixels = 20000;
constexpr int kDefaultEmPixels = 16;
constexpr char32_t kFirstCharacter = 32;
constexpr char32_t kLastCharacter = 126;

// What a character the face lacks is drawn as: a box of the cap height, one stroke around.
HersheyGlyph MissingGlyph(int baseline) {
    const int top = baseline - kCapHeight;
    return {-8, 8, {{{-5, top}, {5, top}, {5, baseline}, {-5, baseline}, {-5, top}}}};
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

std::int32_t Round(double v) {
    return static_cast<std::int32_t>(std::lround(v));
}

std::string ReadProblem(const std::string& file, const char* what) {
    return "cannot read the stroke font " + file + ": " + what;
}

}  // namespace

std::span<const StrokeFaceName> StrokeFaceNames() {
    return kStrokeFaces;
}

const StrokeFaceName* FindStrokeFace(std::string_view name) {
    for (const StrokeFaceName& face : kStrokeFaces)
        if (SameLetters(face.name, name)) return &face;
    return nullptr;
}

bool IsStrokeFontFile(std::string_view path) {
    return path.size() > 4 && SameLetters(path.substr(path.size() - 4), ".jhf");
}

std::unique_ptr<StrokeFace> StrokeFace::Open(const std::string& file, std::string& problem) {
    // Not blocking keeps a FIFO or a device from stalling the open; only regular files pass.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = "cannot open the stroke font " + file + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    std::string bytes;
    if (::fstat(fd, &status) != 0) {
        problem = ReadProblem(file, std::strerror(errno));
    } else if (!S_ISREG(status.st_mode)) {
        problem = ReadProblem(file, "not a regular file");
    } else {
        // One byte past the limit tells a file that grew since it was measured.
        bytes.resize(kMaxFileBytes + 1);
        std::size_t size = 0;
        while (size < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) problem = ReadProblem(file, std::strerror(errno));
            if (got <= 0) break;
            size += static_cast<std::size_t>(got);
        }
        bytes.resize(size);
        if (problem.empty() && size > kMaxFileBytes)
            problem = ReadProblem(file, "larger than 1 MiB, too large for a stroke font");
    }
    ::close(fd);
    if (!problem.empty()) return nullptr;

    HersheyFontReading reading = ReadHersheyFont(bytes);
    if (!reading.Read()) {
        problem = "the stroke font " + file + " is malformed: " + reading.problem;
        return nullptr;
    }
    return std::make_unique<StrokeFace>(std::move(reading.font));
}

StrokeFace::StrokeFace(HersheyFont font) : font_(std::move(font)) {
    // The baseline lies a cap height below the top of the H, where the file draws one.
    const std::size_t h = 'H' - kFirstCharacter;
    if (h < font_.glyphs.size()) {
        std::optional<int> top;
        for (const auto& stroke : font_.glyphs[h].strokes)
            for (const HersheyPoint& p : stroke) top = std::min(top.value_or(p.y), p.y);
        if (top) baseline_ = *top + kCapHeight;
    }
    missing_ = MissingGlyph(baseline_);
}

bool StrokeFace::Has(char32_t character) const {
    return character >= kFirstCharacter && character <= kLastCharacter &&
           character - kFirstCharacter < font_.glyphs.size();
}

int StrokeFace::EmPixelsForHeight(int height) const {
    if (height == 0) return kDefaultEmPixels;
    // The cell is the em, so both signs ask for the same em.
    const double em = std::abs(static_cast<double>(height));
    return static_cast<int>(std::clamp(em, 1.0, static_cast<double>(kMaxEmPixels)));
}

CellMetrics StrokeFace::Metrics(int emPixels) const {
    const double unit = static_cast<double>(emPixels) / kUnitsPerEm;
    CellMetrics m;
    m.baseline = Round(kAscent * unit);
    // A stroke has no thickness of its own: the cutter gives it.
    m.underlineTop = m.baseline + Round(kUnderlineDepth * unit);
    m.underlineThickness = 0;
    m.strikeOutTop = m.baseline - Round(kStrikeOutHeight * unit);
    m.strikeOutThickness = 0;
    return m;
}

const HersheyGlyph& StrokeFace::Glyph(char32_t character) const {
    return Has(character) ? font_.glyphs[character - kFirstCharacter] : missing_;
}

int StrokeFace::Advance(char32_t character, int emPixels) const {
    const HersheyGlyph& glyph = Glyph(character);
    return Round((glyph.right - glyph.left) * (static_cast<double>(emPixels) / kUnitsPerEm));
}

StrokeGlyph StrokeFace::Strokes(char32_t character, int emPixels, double slant) const {
    const HersheyGlyph& glyph = Glyph(character);
    const double unit = static_cast<double>(emPixels) / kUnitsPerEm;
    StrokeGlyph out;
    out.advance = Advance(character, emPixels);
    out.strokes.reserve(glyph.strokes.size());
    for (const auto& stroke : glyph.strokes) {
        auto& polyline = out.strokes.emplace_back();
        polyline.reserve(stroke.size());
        for (const HersheyPoint& p : stroke) {
            const double y = (p.y - baseline_) * unit;
            polyline.push_back({(p.x - glyph.left) * unit - slant * y, y});
        }
    }
    return out;
}

}  // namespace scrivafresa
