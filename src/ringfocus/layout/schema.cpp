#include "ringfocus/layout/schema.hpp"

#include <stdexcept>

namespace ringfocus::schema {
namespace {

[[noreturn]] void malformed(std::string_view layout, std::string_view why) {
    throw std::logic_error("listing layout \"" + std::string(layout) + "\": " + std::string(why));
}

// Reads the decimal digits at `at` and moves past them; a field without any digit is rejected.
std::size_t number(std::string_view layout, std::size_t &at) {
    std::size_t n = 0;
    const std::size_t start = at;
    while (at < layout.size() && layout[at] >= '0' && layout[at] <= '9')
        n = n * 10 + static_cast<std::size_t>(layout[at++] - '0');
    if (at == start) malformed(layout, "a field without its width");
    return n;
}

} // namespace

// Literal text counts its characters and each field its width, so machining_row,
// "F10.3,F9.3,F17.3", is 36 columns wide.
std::size_t RecordLayout::width() const {
    std::size_t w = 0;
    for (const Item &item : items)
        w += item.kind == Item::Kind::Text ? item.text.size() : item.width;
    return w;
}

// A record that begins with a field has an empty label.
std::string RecordLayout::label() const {
    std::string out;
    for (const Item &item : items) {
        if (item.kind != Item::Kind::Text) break;
        out += item.text;
    }
    return out;
}

std::vector<RecordLayout> records_of(std::string_view layout) {
    // The result starts with one empty record and each "/" begins another, so a layout gives one
    // record more than it has slashes. A leading "/" makes the first record empty.
    std::vector<RecordLayout> out(1);
    std::size_t at = 0;
    while (at < layout.size()) {
        const char c = layout[at];
        if (c == ',' || c == ' ') {
            ++at;
        } else if (c == '/') {
            out.emplace_back();
            ++at;
        } else if (c == '\'') {
            std::string text;
            ++at;
            for (;;) {
                if (at >= layout.size()) malformed(layout, "an unclosed text");
                if (layout[at] == '\'') {
                    if (at + 1 < layout.size() && layout[at + 1] == '\'') {
                        text += '\'';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                text += layout[at++];
            }
            out.back().items.push_back({Item::Kind::Text, std::move(text), 0, 0});
        } else if (c == 'F') {
            ++at;
            const std::size_t w = number(layout, at);
            if (at >= layout.size() || layout[at] != '.') malformed(layout, "Fw without .d");
            ++at;
            const std::size_t d = number(layout, at);
            out.back().items.push_back({Item::Kind::Real, {}, w, d});
        } else if (c == 'I') {
            ++at;
            out.back().items.push_back({Item::Kind::Integer, {}, number(layout, at), 0});
        } else if (c == 'A') {
            ++at;
            out.back().items.push_back({Item::Kind::Chars, {}, number(layout, at), 0});
        } else {
            // Repeat counts, X, E, P and $ all end up here, since the listing's layouts never use
            // them.
            malformed(layout, "an item the listing does not use");
        }
    }
    return out;
}

std::optional<std::vector<std::string_view>> fields_of(std::string_view line,
                                                       const RecordLayout &record) {
    // A wrong length rejects the line before any text is compared, which keeps every substr below
    // inside the line. An empty record matches only an empty line and gives no fields.
    if (line.size() != record.width()) return std::nullopt;
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    for (const Item &item : record.items) {
        if (item.kind == Item::Kind::Text) {
            if (line.substr(at, item.text.size()) != item.text) return std::nullopt;
            at += item.text.size();
        } else {
            // The field texts are views into line with their blanks kept: for machining_row, three
            // views of 10, 9 and 17 columns. The line must outlive them.
            fields.push_back(line.substr(at, item.width));
            at += item.width;
        }
    }
    return fields;
}

} // namespace ringfocus::schema
