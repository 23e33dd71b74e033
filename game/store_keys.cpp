// Keys of the saved store that are built from a number or a name.
#include "game/store_keys.hpp"

#include <stdexcept>

namespace store_keys {

namespace {
IntKey numbered(std::string_view prefix, int n, int count, std::string_view what) {
    if (n < 1 || n > count)
        throw std::out_of_range("there is no " + std::string(what) + " " + std::to_string(n) + "; they are numbered 1 to " +
                                std::to_string(count));
    return IntKey{std::string(prefix) + std::to_string(n)};
}
} // namespace

IntKey BuyItem(int item) { return numbered("BuyItem", item, item_count, "item"); }

IntKey UnlockGun(int gun) { return numbered("UnlockGun", gun, gun_count, "gun"); }

IntKey rewarded_lock(std::string_view object_name) { return IntKey{std::string(object_name)}; }

} // namespace store_keys
