#pragma once
// A two-dimensional array addressed as (i, j) with both bounds inclusive from
// 0, the way the records dimension their tables (index 0 usually unused).
// Row-major: all j of one i lie together, so a plot column is contiguous.
#include <cstddef>
#include <vector>

namespace core {

template <typename T>
class Array2D {
 public:
  Array2D() = default;
  // Bounds 0..d1 and 0..d2; old contents are dropped and zeroed.
  void Redim(std::size_t d1, std::size_t d2) {
    n1_ = d1 + 1;
    n2_ = d2 + 1;
    data_.assign(n1_ * n2_, T{});
  }
  void Erase() {
    data_.clear();
    n1_ = n2_ = 0;
  }
  T& operator()(std::size_t i, std::size_t j) { return data_[i * n2_ + j]; }
  const T& operator()(std::size_t i, std::size_t j) const { return data_[i * n2_ + j]; }
  T* Row(std::size_t i) { return data_.data() + i * n2_; }
  const T* Row(std::size_t i) const { return data_.data() + i * n2_; }
  std::size_t UBound1() const { return n1_ ? n1_ - 1 : 0; }
  std::size_t UBound2() const { return n2_ ? n2_ - 1 : 0; }
  bool Empty() const { return data_.empty(); }

 private:
  std::vector<T> data_;
  std::size_t n1_ = 0, n2_ = 0;
};

}  // namespace core
