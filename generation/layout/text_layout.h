#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "generation/fonts/engraving_font.h"
#include "generation/fonts/font_faces.h"
#include "generation/fonts/font_resolution.h"
#include "generation/fonts/glyph_drawing.h"
#include "generation/fonts/hershey_face.h"
#include "generation/fonts/plane_point.h"

namespace scrivafresa {

// Which glyph, at which size and with which synthesis (all of it, not only the slant): two
// characters with the same identity have the same contours. Identities laid out for different
// outline sources never compare equal.
struct GlyphIdentity {
    std::uint64_t source = 0;  // 0: a bar of the text (underline, strike-out), not a glyph
    FontFace* face = nullptr;  // null: drawn by the stroke face, or a bar
    unsigned glyph = 0;
    int emPixels = 0;
    Synthesis synthesis;
    bool operator==(const GlyphIdentity&) const = default;
};

struct GlyphIdentityHash {
    std::size_t operator()(const GlyphIdentity& identity) const;
};

// Where one character of a text goes: the glyph that draws it and its pen position on the
// baseline, in the text's frame (pixels, (0, 0) at the top-left corner of the first character
// cell, y down). A glyph's own figures are relative to that pen position.
struct PlacedGlyph {
    std::size_t character = 0;  // which character of the text, counted from 0
    // x of the pen position and y of the baseline: whole pixels unless shaped, where they
    // hold the shaper's sub-pixel position (the glyph's offset from its pen included).
    double pen = 0;
    double baseline = 0;
    GlyphIdentity identity;  // an outline face's glyph; no face for the stroke face's own
    char32_t code = 0;       // the character, as the stroke face draws it
    // Its contours in sub-pixel precision (nonzero fill), once the glyph cache has attached
    // them for the strategies that cut paths; null until then.
    std::shared_ptr<const GlyphContours> contours;
    // Drawn a quarter turn clockwise about its pen position (a Latin run in a column).
    bool turned = false;
    // Which points of `contours` each of the font's curves was flattened to, when asked for.
    std::shared_ptr<const GlyphCurves> curves = nullptr;
};

using PlacedGlyphs = std::vector<PlacedGlyph>;

// Where point (x, y) of a glyph's own figures lies in the text's frame.
inline PlanePoint PlacedPoint(const PlacedGlyph& glyph, double x, double y) {
    return glyph.turned ? PlanePoint{glyph.pen - y, glyph.baseline + x}
                        : PlanePoint{glyph.pen + x, glyph.baseline + y};
}

// An underline or a strike-out across one line, from its first pen to the pen after its last
// character.
struct TextBar {
    double top = 0;
    int thickness = 0;  // 0 on a stroke face: the cutter gives a stroke its width
    double left = 0;
    double right = 0;
};

// One line of a laid-out text: its characters (the line feed after it not counted), its
// baseline and where it lies across.
struct LaidOutLine {
    std::size_t firstCharacter = 0;
    std::size_t characters = 0;
    double baseline = 0;
    double left = 0;
    double width = 0;
};

// Where every glyph of a line of text goes, and the bars drawn across it.
struct TextLayout {
    PlacedGlyphs glyphs;         // one per character, in the text's order
    std::vector<TextBar> bars;   // underline first, then strike-out; none for an empty line
    double width = 0;            // the pen after the last character
    std::size_t characters = 0;  // in the text (a malformed byte counts as one)
    // The letter or word spacing would move a character's glyph back past the one before it.
    bool folded = false;
    int emPixels = 0;
    CellMetrics metrics;
    const StrokeFace* strokes = nullptr;  // the face of the glyphs without an outline face
    double strokeSlant = 0;
    std::vector<LaidOutLine> lines;  // none for an empty text
};

// The advance of an outline face's glyph in whole pixels, as the glyph's figures are made: the
// layout asks it of whoever keeps the glyphs.
class GlyphAdvances {
  public:
    virtual std::int64_t Advance(const GlyphIdentity& glyph) = 0;

  protected:
    ~GlyphAdvances() = default;
};

enum class LineAlignment { Auto, Left, Center, Right };

// Where X0 Y0 of a real-size program lies on the job's bounding box.
enum class JobOrigin {
    BottomLeft,
    Bottom,
    BottomRight,
    Left,
    Center,
    Right,
    TopLeft,
    Top,
    TopRight
};

// How a text is laid out beyond its font. A text holding line feeds (a CR LF counts as one) is
// set as lines, each next line's baseline one line spacing lower.
struct LayoutSettings {
    // Shaped by HarfBuzz through libraqm: the font's kerning and standard ligatures, right-to-
    // left runs in visual order, Arabic joining, Indic and Thai clusters, marks placed by the
    // font; sub-pixel positions. Otherwise one glyph per character at whole-pixel advances.
    bool shaped = false;
    double lineSpacing = 1.2;  // from baseline to baseline, in ems
    // Per line, within the widest line; Auto: right for a line whose first strong character
    // reads right to left, else left.
    LineAlignment align = LineAlignment::Auto;
    double letterSpacing = 0;  // in ems, added between characters (not within a cluster)
    double wordSpacing = 0;    // in ems, added after each space
    // X flipped about the job's centre, so that it keeps its box (for the back of clear
    // material).
    bool mirror = false;
    // BottomLeft keeps X0 at the first pen and Y0 at the lowest point.
    JobOrigin origin = JobOrigin::BottomLeft;
    // Bent onto a circle: the first line's baseline on a circle of this radius in ems, centred
    // below the text (read along the outside, the top of a badge); negative, centred above it
    // (read along the inside, the bottom of a badge). 0: straight.
    double arcRadius = 0;
    double arcAngle = 0;  // degrees the text's centre turns counterclockwise around the circle
    // Each line set as a column top to bottom, columns right to left, Chinese and Japanese
    // upright with the font's vertical metrics and alternates, other runs turned a quarter
    // clockwise. Always shaped; an outline face's only.
    bool vertical = false;
    // Points 5000 pixels or more right of or below the text's corner are left out. A job laid
    // out beyond one plain line is bounded by the point cap and the work area instead.
    bool pointLimit = true;
    // A rectangle cut around the laid-out text at this margin, in ems (0: none), its corners
    // rounded to the radius (at most the margin). With a border, X0 Y0 at the bottom left is
    // the border's corner.
    double borderMargin = 0;
    double borderRadius = 0;
};

// Whether the layout has anything to do beyond one line at the font's own spacing.
bool SetsLinesOrSpacing(std::string_view text, const LayoutSettings& settings);

// Whether points at or beyond the point limit are left out of the text's program: only for one
// straight line with none of the layout's options asking otherwise.
bool KeepsPointLimit(std::string_view text, const LayoutSettings& settings);

// Lays a line of UTF-8 text out from (0, 0). Each character is drawn by the font's own face,
// else the first fallback face that has it, else the font's own missing glyph. Unshaped, or in
// a stroke face, one glyph per character left to right; shaped, the glyphs the shaper gives
// for each run of one face, in visual order. Empty when the font has no usable face.
TextLayout LayOutText(std::string_view text, const EngravingFont& font, FontFaces& faces,
                      GlyphAdvances& advances, std::uint64_t source,
                      const LayoutSettings& settings = {});

}  // namespace scrivafresa
