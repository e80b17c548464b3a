#include "ringfocus/cad/output_files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>

#include "ringfocus/cad/meridian.hpp"

namespace ringfocus::cad {
namespace {

// Attempts at a temporary name that nobody has taken, and at a lock on the file that still
// carries the target's name.
constexpr int name_attempts = 100;
constexpr int lock_attempts = 100;

// The names a signal handler removes. A handler reaches only static storage, so this list is
// the one piece of process-wide state here: fixed slots, each claimed by one run's file and
// published once its name is complete.
constexpr std::size_t signal_slots = 64;
struct SignalSlot {
    std::atomic<bool> claimed{false};
    std::atomic<bool> ready{false};
    std::array<char, PATH_MAX> name{};
};
constinit std::array<SignalSlot, signal_slots> unfinished_files{};
std::array<SignalSlot, signal_slots> &signal_list() {
    return unfinished_files;
}

// Claims a slot for `name`; -1 when none is free or the name is too long (the file is then
// removed by the run's own cleanup only).
int publish(const std::filesystem::path &name) {
    const std::string text = std::filesystem::absolute(name).string();
    if (text.size() >= PATH_MAX) return -1;
    auto &slots = signal_list();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        bool expected = false;
        if (!slots[i].claimed.compare_exchange_strong(expected, true)) continue;
        std::memcpy(slots[i].name.data(), text.c_str(), text.size() + 1);
        slots[i].ready.store(true);
        return static_cast<int>(i);
    }
    return -1;
}

void withdraw(int slot) noexcept {
    if (slot < 0) return;
    auto &entry = signal_list()[static_cast<std::size_t>(slot)];
    entry.ready.store(false);
    entry.claimed.store(false);
}

std::string reason(int err) {
    return std::strerror(err);
}

bool same_file(int fd, const std::filesystem::path &name) {
    struct stat open_file {};
    struct stat named {};
    return ::fstat(fd, &open_file) == 0 && ::lstat(name.c_str(), &named) == 0 &&
           open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

// A number for temporary names, different in every run and every call.
std::uint64_t name_number() {
    static std::atomic<std::uint64_t> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}()};
    return random() ^ counter.fetch_add(1);
}

} // namespace

OutputFiles::OutputFiles(const std::vector<std::filesystem::path> &targets) {
    // Checked all first: a refusal here leaves nothing behind.
    for (const std::filesystem::path &target : targets) {
        std::error_code error;
        if (std::filesystem::is_directory(std::filesystem::symlink_status(target, error))) {
            throw CadRefusal(CadSubject::Prefix,
                             "cannot write " + target.string() + ": it is a folder");
        }
        const std::filesystem::path folder = target.parent_path();
        if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
            throw CadRefusal(CadSubject::Prefix,
                             "cannot write " + target.string() + ": no folder " + folder.string());
        }
    }
    try {
        for (const std::filesystem::path &target : targets) {
            entries_.push_back(Entry{target, {}, -1, -1, false, -1, -1});
            Entry &entry = entries_.back();
            // The lock, on the file that carries the target's name.
            for (int attempt = 0;; ++attempt) {
                if (attempt == lock_attempts) {
                    throw std::runtime_error("cannot lock " + target.string() +
                                             ": it keeps changing");
                }
                int fd = ::open(target.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
                bool created = false;
                if (fd < 0 && errno == ENOENT) {
                    // Named for a signal handler before it exists, so that no moment is left
                    // when the file is there and the handler does not know it.
                    entry.target_slot = publish(target);
                    fd = ::open(target.c_str(),
                                O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                                0666);
                    const int err = errno;
                    created = fd >= 0;
                    if (!created) {
                        withdraw(entry.target_slot);
                        entry.target_slot = -1;
                    }
                    errno = err;
                    if (fd < 0 && errno == EEXIST) continue; // another run was quicker
                }
                if (fd < 0 && errno == ELOOP) break; // a symbolic link: replaced, not followed
                if (fd < 0) {
                    throw CadRefusal(CadSubject::Prefix,
                                     "cannot write " + target.string() + ": " + reason(errno));
                }
                entry.lock = fd;
                entry.created = created;
                if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
                    // Not ours to remove: the other run's.
                    release(entry, false);
                    throw std::runtime_error("cannot write " + target.string() +
                                             ": in use by another run");
                }
                // A run that finished meanwhile may have renamed its file onto the name.
                if (same_file(fd, target)) break;
                release(entry, false);
            }
            // The temporary file, created exclusively under a name of its own.
            const std::string name = target.filename().string();
            for (int attempt = 0;; ++attempt) {
                if (attempt == name_attempts) {
                    throw std::runtime_error("cannot find a free temporary name beside " +
                                             target.string());
                }
                std::filesystem::path temporary = target;
                temporary.replace_filename("." + name + "." + std::to_string(::getpid()) + "-" +
                                           std::to_string(name_number() % 1'000'000'000) +
                                           ".partial");
                entry.temporary_slot = publish(temporary);
                const int fd =
                    ::open(temporary.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
                if (fd < 0) {
                    const int err = errno;
                    withdraw(entry.temporary_slot);
                    entry.temporary_slot = -1;
                    errno = err;
                }
                if (fd < 0 && errno == EEXIST) continue;
                if (fd < 0) {
                    throw CadRefusal(CadSubject::Prefix,
                                     "cannot write " + target.string() + ": " + reason(errno));
                }
                entry.out = fd;
                entry.temporary = temporary;
                break;
            }
        }
    } catch (...) {
        for (Entry &entry : entries_) release(entry, true);
        throw;
    }
}

OutputFiles::~OutputFiles() {
    for (Entry &entry : entries_) release(entry, !committed_);
}

void OutputFiles::release(Entry &entry, bool remove_target) noexcept {
    if (entry.out >= 0) {
        ::close(entry.out);
        entry.out = -1;
    }
    if (!entry.temporary.empty() && !committed_) ::unlink(entry.temporary.c_str());
    withdraw(entry.temporary_slot);
    entry.temporary_slot = -1;
    if (entry.lock >= 0) {
        // Only the empty file this run made, and only while it still carries the name.
        if (remove_target && entry.created && same_file(entry.lock, entry.target))
            ::unlink(entry.target.c_str());
        ::close(entry.lock);
        entry.lock = -1;
    }
    withdraw(entry.target_slot);
    entry.target_slot = -1;
}

int OutputFiles::descriptor(std::size_t i) const {
    return entries_.at(i).out;
}

std::filesystem::path OutputFiles::descriptor_path(std::size_t i) const {
    return "/proc/self/fd/" + std::to_string(descriptor(i));
}

std::uintmax_t OutputFiles::size(std::size_t i) const {
    struct stat st {};
    if (::fstat(descriptor(i), &st) != 0) return 0;
    return static_cast<std::uintmax_t>(st.st_size);
}

void OutputFiles::commit() {
    for (Entry &entry : entries_) {
        if (::close(entry.out) != 0) {
            const int err = errno;
            entry.out = -1;
            throw std::runtime_error("cannot write " + entry.target.string() + ": " + reason(err));
        }
        entry.out = -1;
    }
    // The renames, done one after the other; the locks are held until every one is done.
    for (Entry &entry : entries_) {
        if (::rename(entry.temporary.c_str(), entry.target.c_str()) != 0) {
            throw std::runtime_error("cannot rename " + entry.temporary.string() + " to " +
                                     entry.target.string() + ": " + reason(errno));
        }
        entry.created = false; // the name now carries the finished file
        withdraw(entry.temporary_slot);
        entry.temporary_slot = -1;
        withdraw(entry.target_slot);
        entry.target_slot = -1;
        entry.temporary.clear();
    }
    committed_ = true;
}

void remove_unfinished_files() noexcept {
    for (SignalSlot &slot : signal_list()) {
        if (slot.ready.load()) ::unlink(slot.name.data());
    }
}

} // namespace ringfocus::cad
