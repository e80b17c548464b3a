// The consumer's own geometry, in a folder named as one of the library's: the library's
// headers include each other under ringfocus/, so this header never stands in for one.
#pragma once

namespace consumer {

struct Design {
    double focal_length = 0;
    double diameter = 0;

    [[nodiscard]] double focal_ratio() const { return focal_length / diameter; }
};

} // namespace consumer
