#pragma once
// A set of addresses that may answer "maybe" for one never added, but never "no" for one that
// was: one bit per hashed address. A sweep of a long list for the few entries that are going then
// reads only the list, and looks at an entry's object only when its bit is set.
#include <array>
#include <cstdint>

namespace engine {

class PointerFilter {
public:
    void Add(const void* p) {
        const std::uint32_t s = Slot(p);
        bits_[s >> 6] |= std::uint64_t{1} << (s & 63);
    }
    bool MayHold(const void* p) const {
        const std::uint32_t s = Slot(p);
        return (bits_[s >> 6] >> (s & 63)) & 1u;
    }
    void Clear() { bits_.fill(0); }

private:
    static constexpr int kSlotBits = 16;
    // A full mix: heap addresses come in regular strides, which a plain multiply maps onto few bits.
    static std::uint32_t Slot(const void* p) {
        auto v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
        v ^= v >> 33;
        v *= 0xff51afd7ed558ccdull;
        v ^= v >> 33;
        v *= 0xc4ceb9fe1a85ec53ull;
        v ^= v >> 33;
        return static_cast<std::uint32_t>(v >> (64 - kSlotBits));
    }
    std::array<std::uint64_t, (1u << kSlotBits) / 64> bits_{};
};

}  // namespace engine
