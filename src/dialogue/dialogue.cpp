#include "dialogue/dialogue.hpp"

#include "ringfocus/common/units.hpp"

namespace ringfocus {

void Dialogue::console(std::string_view layout, std::initializer_list<Arg> args) {
    console(render(layout, args));
}

void Dialogue::listing(std::string_view layout, std::initializer_list<Arg> args) {
    listing(render(layout, args));
}

void Dialogue::listing_then_console(std::string_view layout, std::initializer_list<Arg> args) {
    listing_then_console(render(layout, args));
}

void Dialogue::console_then_listing(std::string_view layout, std::initializer_list<Arg> args) {
    console_then_listing(render(layout, args));
}

void Dialogue::console(const Records &records) {
    console_.put(records);
}

void Dialogue::listing(const Records &records) {
    // Flushed after every report, so that whatever ends the run, nothing reported is lost.
    listing_->put(records);
    listing_->flush();
}

void Dialogue::listing_then_console(const Records &records) {
    listing(records);
    console_.put(records);
}

void Dialogue::console_then_listing(const Records &records) {
    console_.put(records);
    listing(records);
}

void Dialogue::prompt(std::string_view text) {
    console_.put(Records{{std::string(text)}, true});
}

bool Dialogue::ask(std::string_view question) {
    prompt(question);
    return reader_.yes_no() == 1;
}

std::string Dialogue::file_name() {
    for (;;) {
        prompt(" Enter output file ");
        std::string name = reader_.file_name();
        switch (file_name_fault(name)) {
        case FileNameFault::None:
            return name;
        case FileNameFault::Empty:
            console("' A file name is needed.'");
            break;
        // Deliberate deviation: the 70-character name field would keep the first 70
        // characters of a longer line, which can name another, existing file or cut a
        // UTF-8 character in two, and the system would end a name at a NUL; such names
        // are refused and asked again, as a blank one is.
        case FileNameFault::TooLong:
            console("' A file name may have at most 70 characters.'");
            break;
        case FileNameFault::ControlCharacter:
            console("' A file name may not contain control characters.'");
            break;
        }
    }
}

LengthUnit Dialogue::unit_menu(std::int32_t &code) {
    for (;;) {
        prompt(" Enter length units: 1 in., 2 ft., 3 mm, 4 m ");
        reader_.read({code});
        if (valid_unit_code(code)) return length_unit_of_code(code);
        console("' Length units must be 1, 2, 3 or 4.'");
    }
}

std::int32_t Dialogue::series(std::string_view text, float &start, float &stop, float &step,
                              RowRule rule) {
    for (;;) {
        prompt(text);
        reader_.read({start, stop, step});
        if (const auto rows = row_count(start, stop, step, rule)) return *rows;
        console("' Too many rows (more than 100000); choose a larger step.'");
    }
}

void Dialogue::open_listing(const std::string &name) {
    listing_.emplace(files_->open(name));
}

} // namespace ringfocus
