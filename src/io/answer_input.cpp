/*
 * Feeds the answer stream from a descriptor in 64 KiB pieces, refilling only when the buffer is
 * used up.
 */
#include "io/answer_input.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "io/streams.hpp"

namespace ringfocus {

DescriptorInput::int_type DescriptorInput::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    for (;;) {
        const ssize_t n = ::read(fd_, piece_.data(), piece_.size());
        if (n > 0) {
            setg(piece_.data(), piece_.data(), piece_.data() + n);
            return traits_type::to_int_type(piece_[0]);
        }
        // A read of zero bytes is the end of input; an interrupted read is retried, and any other
        // failure aborts the run.
        if (n == 0) return traits_type::eof();
        if (errno != EINTR)
            throw RunAbort(std::string("cannot read the answers: ") + std::strerror(errno));
    }
}

} // namespace ringfocus
