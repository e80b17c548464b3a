// Faults that outside testing found, end to end: a console that cannot be written, a
// disk that fills, special files and names that change under the run, two runs on one
// file, the answer file named as an output, and answers that cannot be read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "support/process.hpp"

namespace ringfocus::e2e {
namespace {

// F = 10, D = 20, Ds = 3, f/D 0.4, every question of the design answered no, then the
// end of the run.
std::string one_design(const std::string &listing) {
    return listing + "\n10\n20\n3\n0.4\nn\nn\nn\nn\nn\nn\nn\n0\n0\n";
}

// The listing that a run of `answers` writes into a regular file named `name`.
std::string listing_of(const std::string &answers, const std::string &name) {
    const TempDir folder;
    const Outcome out = run_program(folder.path(), answers);
    EXPECT_EQ(out.status, 0) << out.diagnostics;
    return slurp(folder.path() / name);
}

TEST(ConsoleFault, WriteFailureEndsTheRunWithItsReason) {
    const TempDir folder;
    const Outcome out = run_program(folder.path(), one_design("run.lst"), "", " > /dev/full");
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.diagnostics, "ringfocus: cannot write the console: No space left on device\n");
}

TEST(InputFault, ReadErrorIsReportedWithTheSystemsReason) {
    const TempDir folder;
    const Outcome out = run_program(folder.path(), "", "", " < .");
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.diagnostics, "ringfocus: cannot read the answers: Is a directory\n");
}

// A file size limit stands for a full disk: the write that crosses it fails (EFBIG),
// and the file is cut back to its last whole record. The console goes to a device,
// which the limit does not touch.
struct FullDiskCase {
    const char *name;
    std::string answers;
    const char *file;
};

void PrintTo(const FullDiskCase &c, std::ostream *os) {
    *os << c.name;
}

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, LeavesOnlyWholeRecords) {
    const FullDiskCase &c = GetParam();
    const TempDir folder;
    const Outcome out = run_program(folder.path(), c.answers, "ulimit -f 128 &&", " > /dev/null");
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.diagnostics,
              "ringfocus: cannot write file \"" + std::string(c.file) + "\": File too large\n");
    const std::string text = slurp(folder.path() / c.file);
    EXPECT_GT(text.size(), 1000U);
    EXPECT_TRUE(whole_records(text));
}

INSTANTIATE_TEST_SUITE_P(
    E2E, FullDisk,
    ::testing::Values(FullDiskCase{"listing_machining_table",
                                   "run.lst\n10\n20\n3\n0.4\ny\n0 3 1e-4\n", "run.lst"},
                      FullDiskCase{"profile_file",
                                   "run.lst\n10\n20\n3\n0.4\nn\ny\nsub.prf\n0 3 9000\n",
                                   "sub.prf"}),
    [](const auto &info) { return std::string(info.param.name); });

// The listing a FIFO: its reader gets the whole listing, and the run does not wait for
// a second reader.
TEST(SpecialFile, FifoAsListingReceivesTheWholeListing) {
    const std::string want = listing_of(one_design("run.lst"), "run.lst");
    const TempDir folder;
    const fs::path fifo = folder.path() / "fifo.lst";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = slurp(fifo); });
    const Outcome out = run_program(folder.path(), one_design("fifo.lst"), "timeout 10");
    // Should the run never have opened the FIFO, this lets the reader go.
    if (const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) close(fd);
    reader.join();
    EXPECT_EQ(out.status, 0) << out.diagnostics;
    EXPECT_EQ(got, want);
}

// The listing's name replaced by a symbolic link while the run waits for the first
// design: the run keeps writing the file it opened, not the link's target.
TEST(SpecialFile, NameSwappedForALinkWhileTheRunWaitsIsNotFollowed) {
    const TempDir folder;
    spill(folder.path() / "target", "keep\n");
    Interactive run(folder.path());
    run.type("run.lst\n");
    run.wait_for("(0 terminates) ");
    fs::create_symlink("target", folder.path() / "link");
    fs::rename(folder.path() / "link", folder.path() / "run.lst");
    run.type(one_design("run.lst").substr(8));
    const Outcome out = run.finish();
    EXPECT_EQ(out.status, 0) << out.diagnostics;
    EXPECT_EQ(slurp(folder.path() / "target"), "keep\n");
}

// A file the run would write, given by the test; `answers` leads to it.
struct OutputCase {
    const char *name;
    std::string answers;
    const char *file;
};

void PrintTo(const OutputCase &c, std::ostream *os) {
    *os << c.name;
}

std::vector<OutputCase> output_cases(const std::string &file) {
    return {
        {"listing", one_design(file), file.c_str()},
        {"export_file", "run.lst\n10\n20\n3\n0.4\nn\ny\n" + file + "\n0 3 3\nn\nn\nn\nn\nn\n0\n0\n",
         file.c_str()},
    };
}

// Answers read from a regular file that the run is asked to write: refused, as an
// export file that is the listing is refused, and the answers are kept.
class AnswerFileAsOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(AnswerFileAsOutput, IsRefusedAndKept) {
    const OutputCase &c = GetParam();
    const TempDir folder;
    const std::string answers = c.answers;
    spill(folder.path() / "answers.txt", answers);
    const Outcome out = run_program(folder.path(), "", "", " < answers.txt");
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.diagnostics,
              "ringfocus: cannot open file \"answers.txt\": the run reads its answers from it\n");
    EXPECT_EQ(slurp(folder.path() / "answers.txt"), answers);
}

const std::string answer_file = "answers.txt";
INSTANTIATE_TEST_SUITE_P(E2E, AnswerFileAsOutput, ::testing::ValuesIn(output_cases(answer_file)),
                         [](const auto &info) { return std::string(info.param.name); });

// Another run holds the file: the second run ends at once and the file keeps what the
// first one wrote.
class LockedOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(LockedOutput, EndsTheSecondRun) {
    const OutputCase &c = GetParam();
    const TempDir folder;
    const fs::path path = folder.path() / c.file;
    spill(path, "first run\r\n");
    const int held = open(path.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const Outcome out = run_program(folder.path(), c.answers);
    close(held);
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.diagnostics, "ringfocus: cannot open file \"" + std::string(c.file) +
                                   "\": in use by another run\n");
    EXPECT_EQ(slurp(path), "first run\r\n");
}

const std::string held_file = "held.lst";
INSTANTIATE_TEST_SUITE_P(E2E, LockedOutput, ::testing::ValuesIn(output_cases(held_file)),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace ringfocus::e2e
