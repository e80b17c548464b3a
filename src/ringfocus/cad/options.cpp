/*
 * Turns a CAD request into checked values. It parses the format list against one name table, which
 * also gives each file's extension, and builds each reflector's file name from the prefix. It
 * converts a unit to millimetres and refuses bad lengths, an empty format list or a prefix that
 * names no file before anything is written.
 */
#include "ringfocus/cad/options.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

namespace ringfocus::cad {
namespace {

// The one table of format names: parse_formats matches names against it and format_extension reads
// extensions from it, so a format's name and its extension cannot differ.
constexpr std::array<std::pair<std::string_view, CadFormat>, 3> format_names{{
    {"step", CadFormat::Step},
    {"stl", CadFormat::Stl},
    {"dxf", CadFormat::Dxf},
}};

void check_positive(const std::optional<double> &value, CadSubject subject, std::string_view what) {
    // An absent value passes; zero, a negative number, NaN or an infinity is refused.
    if (value && !(std::isfinite(*value) && *value > 0)) {
        throw CadRefusal(subject, std::string(what) + " must be a positive length, not " +
                                      length_text(*value));
    }
}

} // namespace

std::string length_text(double length) {
    std::array<char, 32> text{};
    const int size = std::snprintf(text.data(), text.size(), "%.7g", length);
    return {text.data(), static_cast<std::size_t>(size)};
}

double millimetres_per(LengthUnit unit) {
    switch (unit) {
    case LengthUnit::Inch:
        return 25.4;
    case LengthUnit::Foot:
        return 304.8;
    case LengthUnit::Millimetre:
        return 1.0;
    case LengthUnit::Metre:
        return 1000.0;
    }
    return 1.0;
}

// Splits at each comma, so "stl,step" gives Stl then Step. An empty text, the empty name after a
// trailing comma as in "step,", an unknown name or a repeat as in "step,step" is refused.
std::vector<CadFormat> parse_formats(std::string_view text) {
    std::vector<CadFormat> formats;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view name = text.substr(0, comma);
        bool known = false;
        for (const auto &[n, format] : format_names) {
            if (n != name) continue;
            known = true;
            for (const CadFormat f : formats) {
                if (f == format)
                    throw CadRefusal(CadSubject::Formats,
                                     "format \"" + std::string(name) + "\" given twice");
            }
            formats.push_back(format);
        }
        if (!known) {
            throw CadRefusal(CadSubject::Formats,
                             "unknown format \"" + std::string(name) + "\" (step, stl or dxf)");
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return formats;
}

std::string_view format_extension(CadFormat format) {
    for (const auto &[name, f] : format_names) {
        if (f == format) return name;
    }
    return "?";
}

// Appends to the prefix's last component: prefix "out/dish" with the main reflector and STL gives
// "out/dish-main.stl".
std::filesystem::path cad_file_name(const std::filesystem::path &prefix, Part part,
                                    CadFormat format) {
    std::filesystem::path name = prefix;
    name += part == Part::Subreflector ? "-sub." : "-main.";
    name += format_extension(format);
    return name;
}

void check_options(const CadOptions &options) {
    check_positive(options.thickness, CadSubject::Thickness, "thickness");
    check_positive(options.tolerance, CadSubject::Tolerance, "tolerance");
    if (options.formats.empty()) throw CadRefusal(CadSubject::Formats, "no format asked for");
    // A prefix ending in a separator, such as "out/", has no file name and is refused.
    if (options.prefix.empty() || !options.prefix.has_filename()) {
        throw CadRefusal(CadSubject::Prefix,
                         "output prefix \"" + options.prefix.string() + "\" names no file");
    }
}

} // namespace ringfocus::cad
