// The bytes of a font file as a user might name one with --font-file: written to a file, then
// resolved, traced with a few texts and styles, and made into programs.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_inputs.h"
#include "fuzz/program_checks.h"
#include "generation/paths/outline_source.h"
#include "generation/program/engraving_program.h"

namespace scrivafresa::fuzzing {
namespace {

// One file for the whole session, rewritten for every input and removed at exit. Its name
// ends in `suffix`, which decides how the outline source reads it.
class FontFile {
  public:
    explicit FontFile(const std::string& suffix) {
        const char* folder = std::getenv("TMPDIR");
        path_ =
            std::string(folder && *folder ? folder : "/tmp") + "/scrivafresa-fuzz-XXXXXX" + suffix;
        fd_ = mkstemps(path_.data(), static_cast<int>(suffix.size()));
        if (fd_ < 0) {
            std::perror("scrivafresa font file fuzzing: cannot make a temporary file");
            std::abort();
        }
    }
    ~FontFile() {
        close(fd_);
        unlink(path_.c_str());
    }

    const std::string& Write(std::span<const std::uint8_t> bytes) {
        if (ftruncate(fd_, 0) != 0 ||
            pwrite(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
            std::perror("scrivafresa font file fuzzing: cannot write the temporary file");
            std::abort();
        }
        return path_;
    }

  private:
    std::string path_;
    int fd_ = -1;
};

struct Trial {
    const char* text;
    int height;
    FontStyle style;
    bool controller;
};

// Latin with a descender and an overhang, a CJK character, a character outside the basic
// plane, a stray byte; the styles a face may lack; a positive (cell) height; a large glyph.
const Trial kTrials[] = {
    {"Hg O1j \xE9\x9B\x95 \xF0\x9F\x98\x80\xFF", -48, {}, false},
    {"Aj\xE9\x9B\x95", 60, {true, true, true, true}, true},
    {"O", -2000, {false, true, false, false}, false},
};

// The bytes read as one kind of font file.
void RunFontFile(FontFile& file, std::span<const std::uint8_t> input) {
    OutlineSource source(file.Write(input));
    EngravingFont font;
    font.Name = "any";
    const FaceInUse face = source.Resolve(font);
    if (!face.usable && face.problem.empty()) {
        std::fprintf(stderr, "font fault: an unusable font without a reason\n");
        std::abort();
    }
    for (const Trial& trial : kTrials) {
        font.Height = trial.height;
        font.Style = trial.style;
        const TextOutline outline = source.GetTextOutline(trial.text, font);
        if (!face.usable && !outline.empty()) {
            std::fprintf(stderr, "font fault: an unusable font gives an outline\n");
            std::abort();
        }
        ProgramSettings settings;
        if (trial.controller) {
            ControllerWords controller;
            controller.feed = 300000;
            CheckProgram(GenerateProgram(outline, settings, controller));
        } else {
            CheckProgram(GenerateProgram(outline, settings));
        }
    }
}

}  // namespace

// The same bytes as a TrueType or OpenType file and as a stroke font.
void RunFontFileInput(std::span<const std::uint8_t> input) {
    static FontFile outlineFile(".ttf");
    static FontFile strokeFile(".jhf");
    RunFontFile(outlineFile, input);
    RunFontFile(strokeFile, input);
}

}  // namespace scrivafresa::fuzzing
