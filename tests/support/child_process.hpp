#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kelmora::testing {

// Runs `prepare` and then `call` in a child process of its own, so that
// limits set for the call leave the test process alone, and returns the
// text that `call` returned ("exception: " and its message when it threw a
// standard exception, "child process failed" when it ended otherwise).
std::string in_child_process(const std::function<void()>& prepare, const std::function<std::string()>& call);

// Runs `call` in a child process of its own and gives the signal that
// ended it, or nothing when it ended by itself.
std::optional<int> signal_ending_child(const std::function<void()>& call);

// Limits the files that the process writes to `bytes`: a write beyond it
// fails with "File too large" instead of ending the process.
void limit_file_size(std::uint64_t bytes);

// Limits the address space of the process to what it holds now and
// `bytes` more, so that an allocation beyond that fails with
// std::bad_alloc. AddressSanitizer reserves far more address space than a
// program uses: in such a build nothing is limited.
void limit_address_space_growth(std::uint64_t bytes);

// Makes the process, when it runs as the superuser, run as the unprivileged
// user "nobody" (65534), for whom the permission bits of files count.
void drop_superuser();

}  // namespace kelmora::testing
