#pragma once

// Counts what the program asks of operator new while a budget is armed, and
// refuses (std::bad_alloc) any request that would take the count past it:
// a reader that allocates for what a header claims rather than for the data
// it finds then fails at once instead of taking the machine's memory.

#include <cstddef>

namespace allocation_budget {

class Armed {
public:
    explicit Armed(std::size_t bytes);
    ~Armed();
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;
    /// Bytes asked for since arming, refused requests included.
    std::size_t Requested() const;
};

}  // namespace allocation_budget
