// The player's balances (gold, cash, experience, rank) change only through credit() and debit():
// they saturate at the limits of the saved 32-bit numbers instead of overflowing, so a large pay
// or a hand-edited save never wraps round into negative gold.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace progress {

namespace detail {
inline int32_t saturated(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace detail

/// `balance` += `amount`, held within the 32-bit range.
inline void credit(int32_t& balance, int32_t amount) { balance = detail::saturated(int64_t{balance} + amount); }
/// `balance` -= `amount`, held within the 32-bit range.
inline void debit(int32_t& balance, int32_t amount) { balance = detail::saturated(int64_t{balance} - amount); }

}  // namespace progress
