#include "generation/program/program_text.h"

#include <charconv>
#include <cstring>

namespace scrivafresa {
namespace {

char* WriteInteger(char* out, std::int64_t value) {
    return std::to_chars(out, out + 24, value).ptr;
}

char* WriteText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

char* WriteMove(char* out, std::string_view word, std::int64_t x, std::int64_t y, int decimals) {
    out = WriteText(out, word);
    out = WriteFixed(out, x, decimals);
    out = WriteText(out, " Y");
    out = WriteFixed(out, y, decimals);
    return WriteText(out, " ");
}

}  // namespace

char* WriteHundredths(char* out, std::int64_t hundredths) {
    return WriteFixed(out, hundredths, 2);
}

namespace {

// The digits of a magnitude with a fixed number of decimals, known when compiled so that each
// division is a multiplication: a program writes two of these on most of its lines.
template <int kDecimals>
char* WriteMagnitude(char* out, std::uint64_t magnitude) {
    constexpr std::uint64_t kUnit = [] {
        std::uint64_t unit = 1;
        for (int i = 0; i < kDecimals; ++i) unit *= 10;
        return unit;
    }();
    out = std::to_chars(out, out + 21, magnitude / kUnit).ptr;
    if constexpr (kDecimals > 0) {
        std::uint64_t fraction = magnitude % kUnit;
        *out++ = '.';
        for (std::uint64_t digit = kUnit / 10; digit > 0; digit /= 10) {
            *out++ = static_cast<char>('0' + fraction / digit);
            fraction %= digit;
        }
    }
    return out;
}

}  // namespace

char* WriteFixed(char* out, std::int64_t steps, int decimals) {
    // Work on the magnitude as unsigned so that even the most negative value has one.
    std::uint64_t magnitude = static_cast<std::uint64_t>(steps);
    if (steps < 0) {
        *out++ = '-';
        magnitude = 0 - magnitude;
    }
    switch (decimals) {
        case 2:
            return WriteMagnitude<2>(out, magnitude);
        case 3:
            return WriteMagnitude<3>(out, magnitude);
        case 4:
            return WriteMagnitude<4>(out, magnitude);
        case 1:
            return WriteMagnitude<1>(out, magnitude);
        default:
            break;
    }
    if (decimals <= 0) return WriteMagnitude<0>(out, magnitude);
    std::uint64_t unit = 1;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    out = std::to_chars(out, out + 21, magnitude / unit).ptr;
    std::uint64_t fraction = magnitude % unit;
    *out++ = '.';
    for (std::uint64_t digit = unit / 10; digit > 0; digit /= 10) {
        *out++ = static_cast<char>('0' + fraction / digit);
        fraction %= digit;
    }
    return out;
}

char* WriteThousandths(char* out, std::int64_t thousandths) {
    std::uint64_t magnitude = static_cast<std::uint64_t>(thousandths);
    if (thousandths < 0) {
        *out++ = '-';
        magnitude = 0 - magnitude;
    }
    out = std::to_chars(out, out + 21, magnitude / 1000).ptr;
    unsigned fraction = static_cast<unsigned>(magnitude % 1000);
    if (fraction != 0) {
        *out++ = '.';
        for (unsigned digit = 100; fraction != 0; digit /= 10) {
            *out++ = static_cast<char>('0' + fraction / digit);
            fraction %= digit;
        }
    }
    return out;
}

std::string ShortestText(std::int64_t steps, int decimals) {
    char room[32];
    std::string text(room, WriteFixed(room, steps, decimals));
    if (decimals > 0) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

void ProgramText::Reserve(std::size_t lines) {
    text_.reserve(lines * 24);
}

char* ProgramText::Room() {
    return line_;
}

std::size_t ProgramText::Finish(char* end) {
    *end++ = '\r';
    *end++ = '\n';
    text_.append(line_, static_cast<std::size_t>(end - line_));
    return lineCount_++;
}

std::size_t ProgramText::Lift(std::int32_t travelHeight) {
    if (laser_) [[unlikely]]
        return lineCount_;
    return Finish(WriteInteger(WriteText(Room(), "G0 Z"), travelHeight));
}

std::size_t ProgramText::Rapid(std::int64_t x, std::int64_t y) {
    return Finish(WriteMove(Room(), "G0 X", x, y, decimals_));
}

std::size_t ProgramText::Plunge(std::int32_t depth) {
    if (laser_) [[unlikely]]
        return lineCount_;
    char* end = WriteInteger(WriteText(Room(), "G1 Z"), depth);
    if (plungeFeed_ != feedInForce_) end = Feed(WriteText(end, " "), plungeFeed_);
    return Finish(end);
}

std::size_t ProgramText::Cut(std::int64_t x, std::int64_t y) {
    char* end = WriteMove(Room(), "G1 X", x, y, decimals_);
    if (laser_) [[unlikely]]
        end = WriteText(WriteInteger(WriteText(end, "S"), power_), " ");
    if (cutFeed_ != feedInForce_) end = Feed(end, cutFeed_);  // after the line's own space
    return Finish(end);
}

std::size_t ProgramText::PlungeTo(std::int64_t z) {
    if (laser_) [[unlikely]]
        return lineCount_;
    char* end = WriteFixed(WriteText(Room(), "G1 Z"), z, decimals_);
    if (plungeFeed_ != feedInForce_) end = Feed(WriteText(end, " "), plungeFeed_);
    return Finish(end);
}

std::size_t ProgramText::Cut(std::int64_t x, std::int64_t y, std::int64_t z) {
    if (laser_) return Cut(x, y);
    char* end = WriteMove(Room(), "G1 X", x, y, decimals_);
    end = WriteText(WriteFixed(WriteText(end, "Z"), z, decimals_), " ");
    if (cutFeed_ != feedInForce_) end = Feed(end, cutFeed_);
    return Finish(end);
}

std::size_t ProgramText::Arc(bool clockwise, std::int64_t x, std::int64_t y, std::int64_t i,
                             std::int64_t j, const std::int64_t* z) {
    char* end = WriteMove(Room(), clockwise ? "G2 X" : "G3 X", x, y, decimals_);
    if (z && !laser_) end = WriteText(WriteFixed(WriteText(end, "Z"), *z, decimals_), " ");
    end = WriteText(WriteFixed(WriteText(end, "I"), i, decimals_), " J");
    end = WriteText(WriteFixed(end, j, decimals_), " ");
    if (laser_) end = WriteText(WriteInteger(WriteText(end, "S"), power_), " ");
    if (cutFeed_ != feedInForce_) end = Feed(end, cutFeed_);
    return Finish(end);
}

std::size_t ProgramText::LiftTo(std::int64_t z) {
    if (laser_) [[unlikely]]
        return lineCount_;
    return Finish(WriteFixed(WriteText(Room(), "G0 Z"), z, decimals_));
}

std::size_t ProgramText::Words(std::string_view words) {
    return Finish(WriteText(Room(), words.substr(0, sizeof(line_) - 2)));
}

std::size_t ProgramText::Spindle(std::string_view word, std::int64_t rpmThousandths,
                                 bool speedFirst) {
    char* end = Room();
    if (speedFirst) {
        end = WriteText(WriteThousandths(WriteText(end, "S"), rpmThousandths), " ");
        return Finish(WriteText(end, word));
    }
    return Finish(WriteThousandths(WriteText(WriteText(end, word), " S"), rpmThousandths));
}

std::size_t ProgramText::Dwell(std::int64_t secondsThousandths, bool inMilliseconds) {
    char* end = WriteText(Room(), "G4 P");
    return Finish(inMilliseconds ? WriteInteger(end, secondsThousandths)
                                 : WriteThousandths(end, secondsThousandths));
}

void ProgramText::UseFeeds(std::int64_t plungeThousandths, std::int64_t cutThousandths) {
    plungeFeed_ = plungeThousandths;
    cutFeed_ = cutThousandths;
}

void ProgramText::UseLaser(std::int64_t power) {
    laser_ = true;
    power_ = power;
}

char* ProgramText::Feed(char* end, std::int64_t feed) {
    feedInForce_ = feed;
    return WriteThousandths(WriteText(end, "F"), feed);
}

std::vector<std::string_view> ProgramLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        if (end == std::string_view::npos) {
            lines.push_back(text);
            break;
        }
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 2);
    }
    return lines;
}

}  // namespace scrivafresa
