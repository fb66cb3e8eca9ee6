#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace scrivafresa {

// Plates' programs placed side by side as one program, each moved to its place on the sheet:
// one header (the first plate's), then every plate's moves whole and in its own order, plate
// after plate, then one end. Every plate's program is written with the same settings, so the
// headers and ends are the same; a plate's moves start with a lift and end with one, so the
// tool never crosses from one plate to the next in the work.
class SheetProgram {
  public:
    // `decimals`: the decimals of every X and Y of the plates' programs.
    explicit SheetProgram(int decimals) : decimals_(decimals) {}

    // Adds a plate, every X and Y moved by `x` and `y` steps of 10^-decimals program units.
    void Add(std::string_view plateProgram, std::int64_t x, std::int64_t y);

    std::size_t Plates() const { return plates_; }
    // The whole program, lines ending in CR LF.
    std::string Text() const { return header_ + moves_ + end_; }

  private:
    int decimals_;
    std::size_t plates_ = 0;
    bool movesSeen_ = false;
    std::string header_, moves_, end_;
};

// Steps of 10^-decimals of a program unit for a length in ten-thousandths of one.
std::int64_t StepsOfTenThousandths(std::int64_t tenThousandths, int decimals);

}  // namespace scrivafresa
