#pragma once

// The surface a program leaves in the work: every feed move of a V-bit swept through a grid of
// square cells, each cell as deep as the deepest cut that reaches it.

#include <string>
#include <vector>

#include "tests/support/program_moves.h"

namespace scrivafresa::test_support {

using ToolPosition = ToolPoint;

struct FeedMove {
    ToolPosition from, to;
};

// The program's straight feed moves (G1), Z-only ones included, in the program's units.
std::vector<FeedMove> FeedMovesOf(const std::string& program);

struct VBit {
    double angle = 90;    // included, degrees; 180 for an end mill
    double tipWidth = 0;  // the flat tip's width; an end mill's diameter
};

class CarvedSurface {
  public:
    // A grid centred on X0 Y0, at least `halfWidth` and `halfHeight` to each side, of cells
    // `cell` wide; a whole number of cells on each side so that mirroring about X 0 maps
    // cells onto cells.
    CarvedSurface(double halfWidth, double halfHeight, double cell);

    // Sweeps the bit along every move: at each cell, the deepest point of the bit's cone (and
    // flat tip) over the whole move, exactly for a straight move with a depth that changes
    // evenly.
    void Cut(const std::vector<FeedMove>& moves, const VBit& bit);

    // The surface mirrored about X 0, as a plug is turned face down onto its pocket.
    CarvedSurface Mirrored() const;

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    double X(int column) const { return (column - columns_ / 2 + 0.5) * cell_; }
    double Y(int row) const { return (row - rows_ / 2 + 0.5) * cell_; }
    // How far below the surface the cell is cut (0: untouched).
    double Depth(int column, int row) const { return depth_[Index(column, row)]; }

  private:
    std::size_t Index(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column);
    }
    void CutStraight(const ToolPosition& a, const ToolPosition& b, double slope, double halfTip);

    double cell_;
    int columns_, rows_;
    std::vector<double> depth_;
};

}  // namespace scrivafresa::test_support
