/*
 * Turns the text of command-line flags into numbers, series, point ranges and bounds, and
 * registers the design flags. Each failure becomes a UsageError whose message usage_message builds
 * from the flag and the whole value given. Series, points and bounds are cut at colons by
 * split_parts, and each piece is read by parse_part. parse_series then asks the library's
 * table_rows for the row count and rethrows its InputError as a usage error. design_input reads
 * the design flags and leaves the design's own rules to ringfocus::design_input.
 */
#include "cli/options.hpp"

#include <vector>

#include "io/numbers.hpp"
#include "io/quoting.hpp"
#include "ringfocus/analysis/requests.hpp"
#include "ringfocus/common/error.hpp"
#include "ringfocus/common/units.hpp"
#include "ringfocus/export/export.hpp"

namespace ringfocus::cli {
namespace {

// The colon-separated parts of a series or bounds; throws unless there are `parts`.
std::vector<std::string_view> split_parts(std::string_view flag, std::string_view text,
                                          std::size_t parts, std::string_view form) {
    // Cuts at every colon; the last piece runs to the end because substr clamps the npos-based
    // length. "1:2:0.5" gives three pieces, "1:2:" gives three with an empty last one, and "1:2"
    // throws when three are wanted.
    std::vector<std::string_view> out;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t colon = text.find(':', begin);
        out.push_back(text.substr(begin, colon - begin));
        if (colon == std::string_view::npos) break;
        begin = colon + 1;
    }
    if (out.size() != parts)
        throw UsageError(usage_message(flag, text, "is not " + std::string(form)));
    return out;
}

// A number that is one part of a series or bounds: the message names the whole value.
float parse_part(std::string_view flag, std::string_view text, std::string_view part,
                 std::string_view form) {
    // parse_real fills why with its reason; the message quotes the whole value, not just the
    // piece.
    std::string why;
    if (const auto value = parse_real(part, why)) return *value;
    throw UsageError(usage_message(flag, text, "is not " + std::string(form) + " (" + why + ")"));
}

} // namespace

std::string usage_message(std::string_view flag, std::string_view value, std::string_view what) {
    return std::string(flag) + ": \"" + escaped(value) + "\" " + std::string(what);
}

void add_design_options(CLI::App *command, DesignOptions &options) {
    command->add_option("--focal-length", options.focal_length, "main reflector focal length F")
        ->type_name("F")
        ->required();
    command->add_option("--diameter", options.diameter, "main reflector diameter D")
        ->type_name("D")
        ->required();
    command->add_option("--sub-diameter", options.sub_diameter, "subreflector diameter DS")
        ->type_name("DS")
        ->required();
    command->add_option("--fd", options.fd, "effective f/D (or give --feed-angle)")->type_name("X");
    command
        ->add_option("--feed-angle", options.feed_angle,
                     "the feed's full subtended angle in degrees (or give --fd)")
        ->type_name("DEG");
}

DesignInput design_input(const DesignOptions &o) {
    DesignRequest request;
    // The flags are read in this order, so the first bad flag is the one reported.
    request.focal_length = parse_number("--focal-length", o.focal_length);
    request.diameter = parse_number("--diameter", o.diameter);
    request.sub_diameter = parse_number("--sub-diameter", o.sub_diameter);
    // An empty string means the flag was not given; only the given ones reach the request, and the
    // check on which of the two must be given is left to the library's design_input.
    if (!o.fd.empty()) request.fd = parse_number("--fd", o.fd);
    if (!o.feed_angle.empty()) request.feed_angle = parse_number("--feed-angle", o.feed_angle);
    return ringfocus::design_input(request);
}

SolvedDesign solve(const DesignOptions &options) {
    return solve_design(design_input(options));
}

float parse_number(std::string_view flag, std::string_view text) {
    std::string why;
    if (const auto value = parse_real(text, why)) return *value;
    throw UsageError(usage_message(flag, text, "is not a number (" + why + ")"));
}

std::int32_t parse_whole_number(std::string_view flag, std::string_view text) {
    std::string why;
    if (const auto value = parse_integer(text, why)) return *value;
    throw UsageError(usage_message(flag, text, "is not a whole number (" + why + ")"));
}

bool looks_like_series(std::string_view text) {
    return text.find(':') != std::string_view::npos;
}

SeriesOption parse_series(std::string_view flag, std::string_view text, RowRule rule) {
    constexpr std::string_view form = "START:STOP:STEP";
    const auto parts = split_parts(flag, text, 3, form);
    SeriesOption out;
    out.series.start = parse_part(flag, text, parts[0], form);
    out.series.stop = parse_part(flag, text, parts[1], form);
    out.series.step = parse_part(flag, text, parts[2], form);
    // The library's rule, under the flag's name.
    std::string field(flag.substr(2));
    // field is the flag without its two dashes, and this loop turns hyphens into underscores, so
    // --sub-diameter gives sub_diameter, the field name table_rows is given.
    for (char &c : field)
        if (c == '-') c = '_';
    try {
        out.count = table_rows(out.series, rule, field);
    } catch (const InputError &error) {
        throw UsageError(usage_message(flag, text, error.reason()));
    }
    return out;
}

PointsOption parse_points(std::string_view flag, std::string_view text, std::int32_t most) {
    constexpr std::string_view form = "START:STOP:COUNT";
    const auto parts = split_parts(flag, text, 3, form);
    PointsOption out;
    out.start = parse_part(flag, text, parts[0], form);
    out.stop = parse_part(flag, text, parts[1], form);
    std::string why;
    const auto count = parse_integer(parts[2], why);
    if (!count)
        throw UsageError(usage_message(
            flag, text, "is not " + std::string(form) + " (a whole number of points)"));
    // Only the upper limit is checked here; a count that parse_integer rejects gets the form
    // message, not parse_integer's reason.
    if (*count > most)
        throw UsageError(
            usage_message(flag, text, "has more than " + std::to_string(most) + " points"));
    out.count = *count;
    return out;
}

Bounds parse_bounds(std::string_view flag, std::string_view text) {
    constexpr std::string_view form = "MIN:MAX";
    const auto parts = split_parts(flag, text, 2, form);
    Bounds out{parse_part(flag, text, parts[0], form), parse_part(flag, text, parts[1], form)};
    // Written as a negation so that a NaN bound, for which every comparison is false, is refused
    // too.
    if (!(out.min <= out.max)) throw UsageError(usage_message(flag, text, "has MIN above MAX"));
    return out;
}

} // namespace ringfocus::cli
