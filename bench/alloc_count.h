// A counting operator new for a benchmark program (include it in exactly one
// file of the program): the frame paths promise no heap allocation, and the
// benchmarks report allocations per frame beside the time. With
// KELV_TRAP_ALLOCATION set, the first allocation inside a counted stretch
// stops the program (run it under a debugger to see where).
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace alloc_count {
inline std::atomic<int64_t> allocations{0};
inline bool trap = false;

// Counts the allocations between its making and Stop().
class Stretch {
 public:
  Stretch() : before_(allocations.load()) { trap = std::getenv("KELV_TRAP_ALLOCATION") != nullptr; }
  ~Stretch() { trap = false; }
  int64_t Stop() {
    trap = false;
    return allocations.load() - before_;
  }

 private:
  int64_t before_;
};
}   // namespace alloc_count

// Kept out of line: inlined, the compiler would see free() meet a pointer
// from operator new and warn of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t bytes) {
  alloc_count::allocations.fetch_add(1, std::memory_order_relaxed);
  if (alloc_count::trap) __builtin_trap();
  if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t bytes) { return operator new(bytes); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
