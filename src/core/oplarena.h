#pragma once
// The build's large buffers: one block of memory, and vectors that live in it.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace core::opl {

// One block of memory for a build's large buffers, in 2 MB pages where the
// system gives them (4 KB pages would cost a fault each, hundreds per build,
// and as many entries of the address cache).
class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena() {
    if (base_ != nullptr) ::munmap(base_, size_);
  }
  void Reserve(std::size_t bytes) {
    constexpr std::size_t kPage = 2 << 20;
    const std::size_t size = (bytes + kPage - 1) / kPage * kPage;
    void* m = ::mmap(nullptr, size + kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return;
    char* c = static_cast<char*>(m);
    char* a = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(c) + kPage - 1) / kPage * kPage);
    if (a > c) ::munmap(c, static_cast<std::size_t>(a - c));
    if (c + size + kPage > a + size) ::munmap(a + size, static_cast<std::size_t>(c + size + kPage - (a + size)));
    ::madvise(a, size, MADV_HUGEPAGE);
    base_ = a;
    size_ = size;
  }
  // Null when the arena has no room (or none was made).
  void* Take(std::size_t bytes) {
    bytes = (bytes + 63) / 64 * 64;
    if (base_ == nullptr || size_ - used_ < bytes) return nullptr;
    void* p = base_ + used_;
    used_ += bytes;
    return p;
  }
  bool Owns(const void* p) const {
    const char* c = static_cast<const char*>(p);
    return base_ != nullptr && c >= base_ && c < base_ + size_;
  }

 private:
  char* base_ = nullptr;
  std::size_t size_ = 0, used_ = 0;
};

// A vector whose new elements are left as they are (each is written before
// it is read), from an arena when it has one and room.
template <class T>
struct BufAlloc {
  using value_type = T;
  using propagate_on_container_move_assignment = std::true_type;
  Arena* arena = nullptr;
  BufAlloc() = default;
  explicit BufAlloc(Arena* a) : arena(a) {}
  template <class U>
  BufAlloc(const BufAlloc<U>& o) : arena(o.arena) {}
  T* allocate(std::size_t n) {
    if (arena != nullptr) {
      if (void* p = arena->Take(n * sizeof(T))) return static_cast<T*>(p);
    }
    return std::allocator<T>{}.allocate(n);
  }
  void deallocate(T* p, std::size_t n) {
    if (arena == nullptr || !arena->Owns(p)) std::allocator<T>{}.deallocate(p, n);
  }
  template <class U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  friend bool operator==(const BufAlloc& a, const BufAlloc& b) { return a.arena == b.arena; }
};
template <class T>
using Buf = std::vector<T, BufAlloc<T>>;

}  // namespace core::opl
