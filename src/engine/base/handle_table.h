// Objects of one kind addressed by handles 1, 2, 3, ... in creation order. Nothing is removed one by one;
// the whole table goes when the engine closes. Handle 0 and unknown handles find nothing.
#pragma once

#include <cstdint>
#include <deque>

namespace eng {

template <typename T> class HandleTable {
public:
    int32_t add(T value) {
        items_.push_back(std::move(value));
        return int32_t(items_.size());
    }
    T* get(int32_t handle) {
        return handle >= 1 && size_t(handle) <= items_.size() ? &items_[size_t(handle) - 1] : nullptr;
    }
    const T* get(int32_t handle) const {
        return handle >= 1 && size_t(handle) <= items_.size() ? &items_[size_t(handle) - 1] : nullptr;
    }
    size_t size() const { return items_.size(); }
    // In creation order; a deque keeps element addresses stable as the table grows.
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::deque<T> items_;
};

} // namespace eng
