// A byte buffer that grows without zero-filling: the decoders overwrite every byte they use,
// so clearing it first (as std::vector::resize does) is work thrown away at each growth.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace skyquilt::hrofft {

class ByteBuffer {
  public:
    // At least `size` bytes, their contents undefined; keeps the memory for the next call
    // when it is already large enough.
    std::uint8_t* reserve(std::size_t size) {
        if (size > capacity_) {
            bytes_.reset(new std::uint8_t[size]);
            capacity_ = size;
        }
        return bytes_.get();
    }
    // Grows to `size` bytes keeping the first `kept`.
    std::uint8_t* grow(std::size_t size, std::size_t kept) {
        if (size <= capacity_) return bytes_.get();
        std::unique_ptr<std::uint8_t[]> larger(new std::uint8_t[size]);
        if (kept) std::copy(bytes_.get(), bytes_.get() + kept, larger.get());
        bytes_ = std::move(larger);
        capacity_ = size;
        return bytes_.get();
    }
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::size_t capacity() const { return capacity_; }

  private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t capacity_ = 0;
};

}  // namespace skyquilt::hrofft
