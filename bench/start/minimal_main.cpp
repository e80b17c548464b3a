// The yardstick of a program's start: a C++ program that does nothing, built with the
// project's flags and linked with the same standard library.
#include <string>

int main(int argc, char **) {
    // One use of the C++ library, so that it is loaded as the program's is.
    const std::string name(static_cast<std::size_t>(argc), 'x');
    return name.size() > 1000 ? 1 : 0;
}
