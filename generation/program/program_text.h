#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scrivafresa {

// Writes a coordinate given in hundredths of a program unit with two decimals, the sign in
// front of the magnitude: 1234 -> "12.34", 5 -> "0.05", -50 -> "-0.50". Returns the end.
// Needs at most 24 characters of room. Never looks at the locale.
char* WriteHundredths(char* out, std::int64_t hundredths);

// The same for a value in steps of 10^-decimals of a program unit (`decimals` 0 to 4), with
// every decimal written: WriteFixed(out, -50, 3) -> "-0.050".
char* WriteFixed(char* out, std::int64_t steps, int decimals);

// Steps of 10^-decimals of a unit as text with only the decimals they need, for messages and
// fields: (1500, 3) -> "1.5", (-375, 3) -> "-0.375", (2000, 3) -> "2". Never looks at the locale.
std::string ShortestText(std::int64_t steps, int decimals);

// Writes a rate given in thousandths with only the decimals it needs: 300000 -> "300",
// 12500 -> "12.5", 1 -> "0.001". Needs at most 24 characters. Never looks at the locale.
char* WriteThousandths(char* out, std::int64_t thousandths);

// The program being written: its lines, each followed by CR LF, in one text so that a
// front end can show or save it in one piece. Every writer returns the index of its line.
// Coordinates are given in steps of 10^-decimals of a program unit and written with every
// decimal: hundredths unless the text asks for finer steps.
class ProgramText {
  public:
    explicit ProgramText(int decimals = 2) : decimals_(decimals) {}

    void Reserve(std::size_t lines);

    // The lines as they come out, coordinates signed in front of the magnitude:
    std::size_t Lift(std::int32_t travelHeight);        // "G0 Z2"
    std::size_t Rapid(std::int64_t x, std::int64_t y);  // "G0 X12.34 Y-0.50 "
    std::size_t Plunge(std::int32_t depth);             // "G1 Z-1"
    std::size_t Cut(std::int64_t x, std::int64_t y);    // "G1 X12.34 Y-0.50 "

    // Moves of a tool whose depth varies along its path, Z in steps like X and Y; a lift to a
    // travel height in steps.
    std::size_t PlungeTo(std::int64_t z);                             // "G1 Z-0.53"
    std::size_t Cut(std::int64_t x, std::int64_t y, std::int64_t z);  // "G1 X.. Y.. Z-0.53 "
    std::size_t LiftTo(std::int64_t z);                               // "G0 Z2.00"
    // An arc in the XY plane to (x, y) about the centre at offset (i, j) from where the tool
    // is, clockwise (G2) or not (G3), at the engraving depth or down to `z` (a helix):
    // "G2 X.. Y.. I.. J.. " or "G2 X.. Y.. Z.. I.. J.. ".
    std::size_t Arc(bool clockwise, std::int64_t x, std::int64_t y, std::int64_t i, std::int64_t j,
                    const std::int64_t* z = nullptr);

    // Words a controller needs around the moves above.
    std::size_t Words(std::string_view words);  // a fixed line, such as "G90"
    // "M3 S" and the speed, or the speed first ("S9000 M3") where a controller wants it so.
    std::size_t Spindle(std::string_view word, std::int64_t rpmThousandths, bool speedFirst);
    // "G4 P" and the seconds, or the whole milliseconds.
    std::size_t Dwell(std::int64_t secondsThousandths, bool inMilliseconds = false);

    // From here on, plunges and cuts run at these feeds (in thousandths): a move carries an F
    // word whenever the feed in force is not its own, so every feed is stated once per change.
    void UseFeeds(std::int64_t plungeThousandths, std::int64_t cutThousandths);

    // From here on, a laser: lifts and plunges write nothing (a laser has no Z), and every cut
    // carries the beam's power as an S word.
    void UseLaser(std::int64_t power);

    const std::string& Text() const { return text_; }
    std::string TakeText() { return std::move(text_); }
    std::size_t LineCount() const { return lineCount_; }

  private:
    std::size_t Finish(char* end);
    char* Room();
    char* Feed(char* end, std::int64_t feed);

    int decimals_ = 2;
    bool laser_ = false;
    std::int64_t power_ = 0;
    std::string text_;
    std::size_t lineCount_ = 0;
    std::int64_t plungeFeed_ = 0;  // 0: moves carry no feed
    std::int64_t cutFeed_ = 0;
    std::int64_t feedInForce_ = 0;
    // Longest line: "G1 X" + coordinate + " Y" + coordinate + " Z" + coordinate + " F" + rate
    // + CR LF.
    char line_[128];
};

// Splits a program text into its lines, without their CR LF.
std::vector<std::string_view> ProgramLines(std::string_view text);

}  // namespace scrivafresa
