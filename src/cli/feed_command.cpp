// ringfocus feed: a cosine-power feed's exponent, spillover and taper losses, and the
// aperture amplitude it gives.
#include <memory>

#include "cli/commands.hpp"
#include "cli/options.hpp"
#include "cli/parts.hpp"
#include "ringfocus/analysis/feed.hpp"
#include "ringfocus/analysis/warnings.hpp"
#include "ringfocus/records/reports.hpp"

namespace ringfocus::cli {
namespace {

// Holds the flags' text as CLI11 stores it; nothing is parsed until run.
struct FeedCommand {
    DesignOptions design;
    FeedOptions feed;
    OutputOptions output;
};

// Reads the flags, solves the design and evaluates the feed before the output is opened, so an
// error thrown by any of these steps comes before anything is written.
void run(const FeedCommand &options, const CommandContext &context) {
    const DesignInput input = design_input(options.design);
    const FeedRequest feed_given = feed_request(options.feed);
    const SolvedDesign solved = solve_design(input);
    require_edge_angles_below_90(solved.design);
    const FeedEvaluation feed = evaluate_feed(solved, feed_given.beamwidth, feed_given.level);

    CommandOutput output = context.open_output(options.output);
    design_records(output, solved);
    output.records(aperture_heading_records());
    output.records(feed_line_records(feed));
    output.records(feed_loss_records(feed));
    // The dialogue keeps the exponent and the aperture table to itself; the text format
    // shows them after its records.
    output.text_records(render("' Feed exponent q   = ',F8.3"
                               "//'     Radius  Feed angle   Amplitude'",
                               {feed.q}));

    // In JSON, begin_table writes the head fields and opens the array, so the design and feed
    // fields must be in the head before it. The output's notes are passed along, and finish adds
    // whatever they hold to the warnings.
    const std::vector<std::string> warnings = put_design(output, solved);
    if (output.format() == Format::Json) output.head().update(feed_fields(feed, output.notes()));
    output.begin_table("aperture", {"radius", "feed_angle_deg", "amplitude"});
    // Each row goes out twice, but text_records writes only in the text format and row only in
    // JSON and CSV, so each format gets it once. theta divided by degree gives the column in
    // degrees.
    for (std::size_t i = 0; i < aperture_rows; ++i) {
        const float radius = solved.aperture.rho[i];
        const float feed_angle_deg = solved.aperture.theta[i] / degree;
        const float amplitude = feed.amplitude[i];
        output.text_records(render("F11.4,F12.3,F12.5", {radius, feed_angle_deg, amplitude}));
        output.row({radius, feed_angle_deg, amplitude});
    }
    output.finish(warnings);
}

} // namespace

void add_feed_command(CLI::App &app, CommandContext &context) {
    auto options = std::make_shared<FeedCommand>();
    CLI::App *command = app.add_subcommand(
        "feed", "a cosine-power feed: exponent, spillover and taper losses, aperture amplitude");
    add_design_options(command, options->design);
    add_feed_options(command, options->feed);
    add_output_options(command, options->output);
    context.on_run(command, [options, &context] { run(*options, context); });
}

} // namespace ringfocus::cli
