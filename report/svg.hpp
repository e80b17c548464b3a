// The plots of the report: one small SVG module for every plot of the page. A plot has
// labelled axes with ticks at round values, one or two value axes, a legend when it
// holds more than one curve, curves as polylines (a value that is not finite leaves a
// gap), shaded ranges and labelled markers. The few drawing helpers at the end serve
// the cross-section drawing too.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ringfocus::report {

struct Point {
    double x = 0;
    double y = 0;
};

enum class Dash { Solid, Dashed, Dotted };

struct Series {
    std::string name;
    std::vector<Point> points; // a y that is not finite leaves a gap in the curve
    std::size_t color = 0;     // index into the palette
    Dash dash = Dash::Solid;
    bool dots = false;       // a dot at every point
    bool right_axis = false; // drawn against the second value axis
};

// A labelled point, e.g. a half-power point or the best loss of a sweep.
struct Marker {
    Point at;
    std::string label;
    std::size_t color = 0;
    bool right_axis = false;
};

// A shaded range of the abscissa.
struct Band {
    double from = 0;
    double to = 0;
    std::string label;
};

struct Axis {
    std::string label;              // with its unit
    std::optional<double> min, max; // fixed ends; otherwise the data's range
    // For dB scales: the axis shows at most this span below its top, and what lies
    // lower runs off the bottom of the frame.
    std::optional<double> max_span;
};

struct Plot {
    std::string id;    // unique in the page
    std::string title; // what the plot shows, for the SVG's title
    Axis x, y;
    std::optional<Axis> y2; // the right-hand value axis
    std::vector<Series> series;
    std::vector<Marker> markers;
    std::vector<Band> bands;
    int width = 680;
    int height = 380;
};

// The plot as one <svg> element with class "plot".
std::string render_plot(const Plot &plot);

// Ticks at round values (1, 2 or 5 times a power of ten) that cover lo..hi with
// about `target` intervals; the first and last tick enclose the range.
struct Ticks {
    std::vector<double> values;
    int decimals = 0; // needed to print the step
};
Ticks nice_ticks(double lo, double hi, std::size_t target = 6);

// Helpers shared with the drawing.
std::string escape(std::string_view text);     // for text and attribute values
std::string fixed(double value, int decimals); // "-0" never appears
std::string coordinate(double value);          // an SVG coordinate
std::string_view palette(std::size_t color);   // a colour of the curves
std::string polyline(const std::vector<Point> &points, std::string_view attributes);
std::string text(Point at, std::string_view content, std::string_view attributes);
std::string line(Point a, Point b, std::string_view attributes);

} // namespace ringfocus::report
