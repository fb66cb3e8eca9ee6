#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "generation/paths/text_paths.h"
#include "generation/program/engraving_run.h"
#include "generation/program/job_figures.h"

namespace scrivafresa {

// The window's Chinese wording of what the core measures and refuses. The command line words
// the same values in English; numbers are written by the core's own writers, so that both
// show the same figures.

// The job line: "切削 52.1 mm，快移 19.2 mm，约 6 分 13 秒（F300/F100，快移 1000 mm/min）".
QString JobText(const ProgramJob& job);

// What the point limit cost a run of `text`.
QString LeftOutText(std::size_t leftOut, std::string_view text,
                    const std::vector<std::size_t>& unreadable = {});

// Why the job does not fit the work area, with its reach.
QString WorkAreaText(const JobExtents& extents, const WorkArea& area);

// Why a run engraved nothing, or empty when it engraved. An inlay's depth is its maximum depth.
QString RunProblemText(const EngravingRun& run, bool inlay = false);

// A run that the program's own faults stopped: the core's own words follow.
QString RunFailureText(const std::string& detail);

QString InchNeedsTextHeightText();

// Why an inlay's plug cannot be cut: no border to carve within, a start above its surface
// (depths in thousandths), a border narrower than the bit's reach at the surface.
QString PlugNeedsBorderText();
QString PlugAboveSurfaceText(std::int64_t start, std::int64_t depth, std::int64_t gap,
                             std::int64_t flat);
QString PlugBorderTooNarrowText(std::int64_t margin, std::int64_t reach);

// The status bar's face notices.
QString NoUsableFaceText(const std::string& name);
QString FaceStandsInText(const std::string& asked, const std::string& engraving);

}  // namespace scrivafresa
