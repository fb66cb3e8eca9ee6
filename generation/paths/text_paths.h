#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/fonts/engraving_font.h"
#include "generation/paths/outline_source.h"
#include "generation/paths/point_limit.h"
#include "generation/paths/toolpath.h"
#include "generation/paths/toolpath_order.h"

namespace scrivafresa {

// How the tool follows the letters: around their outline (the default program), along their
// centre lines at the engraving depth, with a V-bit down their medial axis, or across their
// whole region in parallel scan lines at the engraving depth.
enum class Strategy { Outline, Centerline, VCarve, Fill };

// Which half of a V-carve inlay a program cuts: none, the letters' pocket, or the plug whose
// raised mirrored letters fill it.
enum class Inlay { None, Pocket, Plug };

struct StrategySettings {
    Strategy strategy = Strategy::Outline;
    double bitAngle = 90;            // the V-bit's included angle in degrees, 10 to 170
    std::optional<double> maxDepth;  // V-carve's deepest cut in program units; no cap if empty
    double hatch = 0;                // fill's spacing of its scan lines, program units; above 0
    double hatchAngle = 0;           // fill's lines, degrees counterclockwise from X
    // V-carve cut in passes, each at most this much deeper (program units); at once if empty.
    std::optional<double> stepDown = std::nullopt;
    double tipWidth = 0;  // the V-bit's flat tip, program units (0: a sharp V)
    // A plug (with the maximum depth as its V depth) carves around the letters instead, every
    // cut plugStart (program units) deeper.
    Inlay inlay = Inlay::None;
    double plugStart = 0;
    // A capped floor's passes close enough that no ridge between them stands taller than this
    // (program units): a pocket's floor must stay below its plug's face. 0: as far apart as the
    // cut is wide at the surface.
    double floorRidge = 0;
    // A plug's floor cleared by an end mill of this diameter (program units) in a program of
    // its own, which `clearToolProgram` asks for; 0: the V-bit clears it.
    double clearTool = 0;
    bool clearToolProgram = false;
    bool operator==(const StrategySettings&) const = default;

    // The included angle of the V-bit that carves the cuts, or 0 when the strategy uses none.
    double VBitAngle() const { return strategy == Strategy::VCarve ? bitAngle : 0; }
};

inline constexpr double kMinBitAngle = 10;
inline constexpr double kMaxBitAngle = 170;
// The same in thousandths of a degree, as a typed angle is read.
inline constexpr std::int64_t kMinBitAngleThousandths = 10'000;
inline constexpr std::int64_t kMaxBitAngleThousandths = 170'000;

// Lays out the paths of a text's glyphs. Each distinct glyph's paths are computed once, on as
// many threads as the machine has cores, and kept for later runs: keep one layout beside the
// outline source whose glyphs it is given.
class TextPaths {
  public:
    // `threads` 0: one per core.
    explicit TextPaths(unsigned threads = 0);
    ~TextPaths();
    TextPaths(const TextPaths&) = delete;
    TextPaths& operator=(const TextPaths&) = delete;

    // Every glyph's paths in the text's frame, glyph after glyph in the text's order whatever
    // the number of threads, each carrying its character. A glyph lying wholly at or beyond
    // the point limit is not computed: a one-point path beyond the limit stands for it, so the
    // program leaves it out and counts its character. `scale` (hundredths of a program unit
    // per pixel) turns the maximum depth into pixels. Strategy::Outline and Strategy::Fill
    // have no paths here.
    ToolPaths LayOut(const PlacedGlyphs& glyphs, const StrategySettings& strategy, double scale,
                     double pointLimit = kPointLimit);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The least maximum depth of a V-carve that would do for these glyphs, in thousandths of a
// program unit, or 0 when the strategy's maximum depth does: clearing the floor of a glyph's
// widest part must take at most kMaxClearingPasses passes. Judged from each glyph's bounds (no
// glyph's region is wider than its bounds), so nothing is computed.
std::int64_t MaxDepthNeeded(const PlacedGlyphs& glyphs, const StrategySettings& strategy,
                            double scale, double pointLimit = kPointLimit);
// The characters whose V-carve cuts run at the surface for longer than twice the tip's width
// (`tipWidth` pixels): letter parts narrower than the bit's flat tip, which the tip alone cuts,
// wider than they are. A corner's own short run at the surface, where the tip rounds it, does
// not count. Each character once, in the paths' order.
std::vector<std::size_t> NarrowerThanTip(const ToolPaths& paths, double tipWidth);
// The most passes that may clear a floor (a maximum depth needing more is refused).
int MaxClearingPasses();

}  // namespace scrivafresa
