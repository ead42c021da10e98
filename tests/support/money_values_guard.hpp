#pragma once

#include <cstdint>

#include "world/money_values.hpp"

namespace kelmora::testing {

// Sets the process-wide money values for one test and puts the defaults
// back when it ends.
class MoneyValuesGuard {
public:
    MoneyValuesGuard(uint8_t drops_off, uint16_t starting_gold) {
        money_drops_off = drops_off;
        solver_starting_gold = starting_gold;
    }
    ~MoneyValuesGuard() {
        money_drops_off = 0;
        solver_starting_gold = 0;
    }
    MoneyValuesGuard(const MoneyValuesGuard&) = delete;
    MoneyValuesGuard& operator=(const MoneyValuesGuard&) = delete;
};

}  // namespace kelmora::testing
