// Loss sweep: the feed model of a feed evaluation over an arithmetic series of
// beamwidths at a fixed level (mode 1) or of levels at a fixed beamwidth (mode 2).
#include <cstdint>

#include "analysis/analysis.hpp"
#include "analysis/feed.hpp"

namespace ringfocus {

void loss_sweep(Dialogue &dialogue, const Design &design, Analysis &analysis) {
    // Deliberate deviation: a mode other than 1 or 2 has no meaning; it is refused and
    // asked again.
    for (;;) {
        dialogue.prompt(" Vary: 1 beamwidth, 2 beamwidth level ");
        dialogue.read({analysis.sweep_mode});
        if (analysis.sweep_mode == 1 || analysis.sweep_mode == 2) break;
        dialogue.console("' Enter 1 or 2.'");
    }
    const bool vary_beamwidth = analysis.sweep_mode == 1;

    // What each mode holds fixed and what it varies.
    struct Mode {
        const char *fixed_prompt;
        const char *series_prompt;
        const char *heading;
    };
    static constexpr Mode modes[] = {
        {" Enter beamwdth level dB ", " Enter feed beamwidth  start, stop, step ",
         "/' Beamwidth level dB = ',F8.2/' Beamwidth  Spillover  Taper Loss   Total'"},
        {" Enter beamwidth ", " Enter beamwidth level dB  start, stop, step ",
         "/' Beamwidth = ',F8.2/' Edge Taper Spillover  Taper Loss   Total'"},
    };
    const Mode &mode = modes[vary_beamwidth ? 0 : 1];
    dialogue.prompt(mode.fixed_prompt);
    dialogue.read({analysis.sweep_fixed});
    const std::int32_t n =
        dialogue.series(mode.series_prompt, analysis.sweep_start, analysis.sweep_stop,
                        analysis.sweep_step, RowRule::Table);
    dialogue.listing_then_console(mode.heading, {analysis.sweep_fixed});

    // Each row is printed as soon as it is computed; nothing is kept. A beamwidth of 0
    // is not refused here: its row shows the non-finite losses it produces.
    for (std::int32_t i = 0; i < n; ++i) {
        const float v = static_cast<float>(i) * analysis.sweep_step + analysis.sweep_start;
        if (vary_beamwidth) {
            evaluate_feed(analysis, design.theta0, v, analysis.sweep_fixed);
        } else {
            evaluate_feed(analysis, design.theta0, analysis.sweep_fixed, v);
        }
        const float total = analysis.spillover + analysis.taper;
        dialogue.listing_then_console("F8.2,F11.3,F12.3,F10.3",
                                      {v, analysis.spillover, analysis.taper, total});
    }
}

} // namespace ringfocus
