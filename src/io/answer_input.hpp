// The answers as a stream over a descriptor (standard input), read in pieces.
//
// A failing read ends the run with the system's reason ("cannot read the answers: Is a
// directory") instead of looking like the end of input: the buffer throws RunAbort
// from its underflow, which reaches the reader through the stream buffer's own calls.
#pragma once

#include <array>
#include <streambuf>

namespace ringfocus {

class DescriptorInput final : public std::streambuf {
  public:
    explicit DescriptorInput(int fd) : fd_(fd) {}

  protected:
    int_type underflow() override;

  private:
    int fd_;
    std::array<char, 64 * 1024> piece_{};
};

} // namespace ringfocus
