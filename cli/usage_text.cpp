#include "cli/usage_text.h"

namespace scrivafresa::cli {

std::string UsageText() {
    return R"(Usage: scrivafresa-cli [options] TEXT
Turns TEXT into a G-code engraving program (lines end in CR LF) and prints its extents.

  --font NAME        font face, matched as the window does (default "Verdana")
  --font-file PATH   use this font file instead of matching a face (a .jhf file is a
                     stroke font)
  --list-fonts       list the stroke faces that --font takes, one a line
  --size POINTS      size in points at 96 pixels per inch (default 36, an em height of 48 px)
  --height PIXELS    font height in pixels as the window's font holds it (negative: em height;
                     positive: cell height); overrides --size
  --bold --italic --underline --strikeout
  --scale N          1 to 500 (default 100)
  --travel N         travel height, a whole number (default 2; decimals with --text-height)
  --depth N          engraving depth, a whole number (default -1; decimals with --text-height)
  -o, --output FILE  write the program to FILE instead of standard output
  --svg FILE         also draw the toolpath as an SVG picture (travel blue, cuts red, Y up,
                     one program unit = one SVG unit), viewable in a browser
  -h, --help         show this text;  --version  show the version
  --list-machines    list the machines --machine takes, one a line

For a controller that runs the program as it is (GRBL, LinuxCNC):
  --feed F           feed rate for cutting moves (a positive number, in program units per
                     minute); adds a header, a feed on every plunge and cut, and a program end
  --plunge-feed F    feed rate for the plunge (default: the cutting feed)
  --units mm|inch    the program's unit word ("G21" or "G20"; default mm); inch programs
                     need --text-height
  --text-height H    make the em of the text H program units tall (not with --scale); the
                     letters come from the outline at sub-pixel precision, and X, Y and Z are
                     written with three decimals in mm, four in inch; --travel and --depth
                     then take as many decimals (defaults 2 and -1 in mm, 0.1 and -0.01 in
                     inch); a --depth deeper than a quarter of the text height and a
                     --travel above 100 mm (4 in) are refused
  --spindle RPM      start the spindle clockwise at RPM before the first move, stop it at the end
  --spindle-wait S   seconds to wait after starting the spindle, before the first plunge
                     (default 2; 0 writes no wait); needs --spindle
  --rapid-rate R     a cap on the rapids' rate for the time estimate, in program units
                     per minute (default: the machine's axis rates, 500 mm/min)
  --max-rate X,Y,Z   the machine's rate on each axis for the time estimate, in mm/min
                     (GRBL's $110-$112; default: the machine's, 500,500,500 for grbl)
  --acceleration X,Y,Z  each axis's acceleration, in mm/s² (GRBL's $120-$122; default:
                     the machine's, 10,10,10 for grbl)
  --junction-deviation J  how far the machine cuts a corner short, in mm (GRBL's $11;
                     default: the machine's, 0.01 for grbl)
  --machine NAME     write the header, spindle, dwell and end in that controller's words,
                     and reckon the time on its rates and accelerations (default grbl;
                     grbl and linuxcnc write the same program)
  --power P          a laser's power on every cut, 0 to its full power (default: full power,
                     1000 for --machine laser); for a laser only
  --passes N         a laser goes over each path N times, 1 to 100 (default 1), an open
                     path back and forth; for a laser only
  --machine-file F   a machine of your own: "key = value" lines starting from a named
                     machine ("machine = grbl"), overriding its words, work area,
                     kinematics, and start and end code (see the manual)
  These need --feed. Without --feed the program holds only the moves. With --feed,
  the cut and rapid lengths and the time at these rates are printed before the extents.
  With --feed, --travel must lie above the work surface (0) and above --depth.
  A --depth at or above the work surface cuts nothing: a warning says so.

Layout of real-size programs (these need --text-height):
  --kerning on|off   on (default): the text is shaped as the font asks, with its kerning and
                     ligatures, right-to-left runs in reading order, Arabic joining and
                     Indic and Thai clusters; off: character by character, each at its own
                     whole-pixel advance, as without --text-height
  --text-file FILE   engrave the lines of a UTF-8 file (at most 64 KiB and 1000 lines)
                     instead of TEXT; with --text-height, TEXT may hold line feeds too
  --line-spacing F   from baseline to baseline, in ems (default 1.2)
  --align A          left, center or right, each line within the widest (default: right
                     for a line that reads right to left, else left)
  --letter-spacing U, --word-spacing U
                     program units added between characters, and after each space; may
                     be negative, but not so much that a character moves back past the one
                     before it
  --mirror           flip X about the job's centre: the job keeps its box (engrave on the
                     back of clear material)
  --origin P         put X0 Y0 at bottom-left (default), bottom, bottom-right, left, center,
                     right, top-left, top or top-right of the job's box (not with --work-area)
  --arc R            bend the first line's baseline onto a circle of radius R (program
                     units) centred below it, each next line one line spacing further in;
                     negative: read along the inside, centred above, next lines further out
  --arc-angle DEG    turn the text's centre counterclockwise around the circle (default:
                     centred on top, or at the bottom for a negative --arc)
  --vertical         set each line as a column, top to bottom, columns right to left:
                     Chinese and Japanese upright with the font's vertical forms, other
                     runs turned a quarter clockwise (not with --arc)
  --tolerance T      how far the cut may stray from the font's curves, in program units
                     (default 0.01 mm or 0.0004 in; at most 1)
  --arcs             write runs of points on a circle as arcs (G2/G3 with I and J) within
                     the tolerance; a V-carve arc whose depth changes evenly is a helix
  --border M         cut a rectangle M program units outside the text, as a stroke is cut
                     (V-carve: at --depth, no deeper than --max-depth); X0 Y0 at the bottom
                     left is then its corner
  --border-radius R  round the border's corners to R, at most the margin M

  --work-area WxH    refuse (exit 2) a program with any point outside 0 <= X <= W,
                     0 <= Y <= H, in program units (such as 200x150 or 7.5x5.25)

A program per row of a table (needs --text-height):
  --batch FILE.csv   TEXT becomes a template filled from each row of the table
                     (comma-separated, UTF-8, a header row naming the columns): {column}
                     takes the row's value, {n} its number ({n:04}: four digits, zeros
                     before), {date} today's date, {{ and }} a brace; -o is then a pattern
                     of the same fields naming each row's file (such as -o
                     'plate-{n:04}.gc'). Unsafe characters of a file name become "_".
                     A row that cannot be engraved is skipped (exit status 1); the
                     others are written, each complete before it takes its name.
  --serial-start N   {n} of the first row (default 1)
  --sheet CxR        all the plates on a grid of C columns and R rows in one program, -o
                     its file (more plates go on FILE-2.gc, FILE-3.gc, ...); the first row
                     at the top, plate by plate, each plate's paths together; needs
                     --work-area, which the whole grid must fit, and
  --pitch WxH        the width and height of a cell, in program units (a larger plate is
                     refused)

  --order as-is|short  cut the figures in the order of the text (default), or reorder them
                     for short rapid moves (the same cuts, closed figures started anywhere
                     along them, open strokes cut either way)
  --stats            print the cut and rapid lengths (and the time, with --feed), the job's
                     width and height from X0 Y0 and the extents, and write no program
                     (not with -o)

How the tool follows the letters (every strategy writes in the same frame, so switching
never moves the engraving on the work):
  --strategy S       outline (default): around each letter's outline at the --depth;
                     centerline: along each letter's centre line at the --depth;
                     vcarve: a V-bit along the centre line, as deep as the letter is wide,
                     so its flanks cut the letter's true shape (--depth is used only by
                     stroke faces, whose strokes are cut no deeper than --max-depth);
                     fill: each letter's whole area in parallel scan lines, cut back and
                     forth at the --depth (a laser, or a flat end mill); needs --text-height
  --bit-angle DEG    the V-bit's included angle, 10 to 170 (default 90); vcarve only
  --max-depth D      the deepest V-carve cut, in program units (no cap by default); wider
                     parts are cleared flat at D
  --hatch S          fill's spacing between scan lines, in program units
  --hatch-angle DEG  fill's lines, in degrees counterclockwise from X, -180 to 180 (default 0)
  --step-down S      cut V-carve in passes, each at most S deeper than the one before along
                     the same centre lines, a letter's passes together (needs --text-height)
  --tip-width W      the V-bit's flat tip is W wide: each cut is as much shallower; letter
                     parts narrower than the tip are cut by the tip alone, at the surface, and
                     counted on standard error; --svg draws the true width (needs --text-height)
  --inlay pocket|plug  one half of an inlay (needs --text-height): pocket carves the letters
                     no deeper than --inlay-depth D (default 5 mm, 0.2 in), the floor in
                     passes whose ridges stay below the plug's face; plug carves around the mirrored letters within --border, from
                     --plug-start S (default D - G - F) down to S + D
  --glue-gap G       the inlay's glue gap (default 0.5 mm, 0.02 in)
  --inlay-flat F     the inlay's flat depth (default D / 3)
  --plug-start S     how deep below its surface the plug's carving starts
  --clear-tool DIA   an end mill DIA wide clears the plug's floor in a second program, -o's
                     name with .clear before its extension (needs -o a file; DIA at most the
                     border's margin); the V-bit then cuts only near the letters
  A path that reaches 5000 pixels in x or y is left out whole; standard error counts the
  characters that lost paths.

An empty TEXT gives an empty program (with --feed: the header and the program end, no move).
TEXT may not hold control characters. Put "--" before a TEXT that starts with "-".
Exit status: 0 done, 1 font or file problem, 2 usage error.
)";
}

}  // namespace scrivafresa::cli
