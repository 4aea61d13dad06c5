#pragma once
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The object type of our JSON tree: members in the order they were added (stored files rely on it), with
// a hash index beside them so that adding and finding a member costs the same whatever the object's size.
// A hostile save or chart with tens of thousands of keys must not take seconds to read.
//
// Shaped like the map the JSON library expects of its object type; only what the library uses is here.
namespace json {

template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class JsonObject {
public:
    using key_type = Key;
    using mapped_type = T;
    using value_type = std::pair<const Key, T>;
    using Container = std::vector<value_type, Allocator>;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;
    using size_type = typename Container::size_type;
    using difference_type = typename Container::difference_type;
    using reference = value_type&;
    using const_reference = const value_type&;
    using allocator_type = Allocator;
    // Transparent, so the library looks members up by string_view without building a key.
    using key_compare = std::equal_to<>;

    JsonObject() = default;
    explicit JsonObject(const Allocator& alloc) : members_(alloc) {}
    template <class It>
    JsonObject(It first, It last, const Allocator& alloc = Allocator()) : members_(alloc) {
        insert(first, last);
    }
    JsonObject(std::initializer_list<value_type> init, const Allocator& alloc = Allocator())
        : members_(alloc) {
        insert(init.begin(), init.end());
    }

    iterator begin() noexcept { return members_.begin(); }
    iterator end() noexcept { return members_.end(); }
    const_iterator begin() const noexcept { return members_.begin(); }
    const_iterator end() const noexcept { return members_.end(); }
    const_iterator cbegin() const noexcept { return members_.cbegin(); }
    const_iterator cend() const noexcept { return members_.cend(); }

    bool empty() const noexcept { return members_.empty(); }
    size_type size() const noexcept { return members_.size(); }
    size_type max_size() const noexcept { return members_.max_size(); }
    void clear() noexcept {
        members_.clear();
        index_.clear();
    }

    template <class K>
    std::pair<iterator, bool> emplace(K&& key, T&& value) {
        if (auto it = index_.find(std::string_view(key)); it != index_.end()) return {at_(it->second), false};
        members_.emplace_back(std::forward<K>(key), std::move(value));
        index_.emplace(members_.back().first, members_.size() - 1);
        return {std::prev(members_.end()), true};
    }

    std::pair<iterator, bool> insert(value_type&& member) {
        return emplace(member.first, std::move(member.second));
    }
    std::pair<iterator, bool> insert(const value_type& member) {
        if (auto it = index_.find(std::string_view(member.first)); it != index_.end())
            return {at_(it->second), false};
        members_.push_back(member);
        index_.emplace(members_.back().first, members_.size() - 1);
        return {std::prev(members_.end()), true};
    }
    template <class It>
    void insert(It first, It last) {
        for (; first != last; ++first)
            insert(*first);
    }

    template <class K>
    T& operator[](K&& key) {
        return emplace(std::forward<K>(key), T{}).first->second;
    }
    template <class K>
    const T& operator[](K&& key) const {
        return at(std::forward<K>(key));
    }

    template <class K>
    T& at(const K& key) {
        const auto it = find(key);
        if (it == end()) throw std::out_of_range("key not found");
        return it->second;
    }
    template <class K>
    const T& at(const K& key) const {
        const auto it = find(key);
        if (it == end()) throw std::out_of_range("key not found");
        return it->second;
    }

    template <class K>
    iterator find(const K& key) {
        const auto it = index_.find(std::string_view(key));
        return it == index_.end() ? members_.end() : at_(it->second);
    }
    template <class K>
    const_iterator find(const K& key) const {
        const auto it = index_.find(std::string_view(key));
        return it == index_.end() ? members_.end()
                                  : members_.begin() + static_cast<difference_type>(it->second);
    }
    template <class K>
    size_type count(const K& key) const {
        return index_.count(std::string_view(key));
    }

    // Erasing keeps the order of the rest; it costs as much as the members after the erased ones.
    template <class K, std::enable_if_t<!std::is_convertible_v<K, const_iterator>, int> = 0>
    size_type erase(const K& key) {
        const auto it = find(key);
        if (it == end()) return 0;
        erase(it);
        return 1;
    }
    iterator erase(const_iterator pos) { return erase(pos, std::next(pos)); }
    iterator erase(const_iterator first, const_iterator last) {
        const auto offset = first - members_.cbegin();
        if (first == last) return members_.begin() + offset;
        for (auto it = first; it != last; ++it)
            if (auto found = index_.find(std::string_view(it->first)); found != index_.end())
                index_.erase(found);
        // The keys are const, so the vector cannot shift its elements: rebuild the tail in place.
        Container rest;
        rest.reserve(members_.size() - static_cast<size_type>(last - first));
        for (auto it = members_.begin(); it != members_.end(); ++it) {
            if (it >= first && it < last) continue;
            rest.emplace_back(it->first, std::move(it->second));
        }
        members_ = std::move(rest);
        for (size_type i = static_cast<size_type>(offset); i < members_.size(); ++i)
            index_[members_[i].first] = i;
        return members_.begin() + offset;
    }

    friend bool operator==(const JsonObject& a, const JsonObject& b) { return a.members_ == b.members_; }
    friend bool operator<(const JsonObject& a, const JsonObject& b) { return a.members_ < b.members_; }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };

    iterator at_(size_t i) { return members_.begin() + static_cast<difference_type>(i); }

    Container members_;
    std::unordered_map<Key, size_t, Hash, std::equal_to<>> index_;
};

} // namespace json
