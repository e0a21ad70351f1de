// vek/include/vek/vek_container.h - vector, list and ordered map in manager memory
// The standard containers over VEK_Allocator; no operation lets an exception out: a
// failure is reported (0x80000000 with the operation's text) and gives false, or a
// scratch element for element access.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "vek/vek_manager.h"

namespace vek {

/// Allocator over the manager's memory; raises the text below when the manager has
/// none (the manager has already reported 0x80010000).
template <class T>
class VEK_Allocator {
 public:
  using value_type = T;
  // Thrown as a plain const char*, not as a std::exception, so the containers need catch (...) to
  // stop it.
  static constexpr const char* kNoMemory =
      "VEK_Allocator::allocate() - Cannot allocate memory from VEK_Manager\n";

  explicit VEK_Allocator(VEK_Manager* manager) : m_manager(manager) {}
  // The list and the map allocate nodes rather than bare elements, so the standard library rebinds
  // the allocator to its node type through this conversion; the manager carries over.
  template <class U>
  VEK_Allocator(const VEK_Allocator<U>& other) : m_manager(other.manager()) {}

  T* allocate(size_t n) {
    // The division keeps the byte count from wrapping. With 8-byte elements and a 64-bit size_t, n
    // = 2^61 would multiply to 0 bytes; it exceeds SIZE_MAX / 8 = 2^61 - 1, so it takes the null
    // path instead.
    void* p = n > SIZE_MAX / sizeof(T) ? nullptr : m_manager->allocate(uint64_t{n} * sizeof(T));
    if (p == nullptr) throw kNoMemory;
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { m_manager->free(p); }
  VEK_Manager* manager() const { return m_manager; }

  // Equal allocators may free each other's memory, which holds exactly when both use the same
  // manager.
  template <class U>
  bool operator==(const VEK_Allocator<U>& other) const {
    return m_manager == other.manager();
  }

 private:
  VEK_Manager* m_manager;
};

namespace detail {
inline void containerFailure(VEK_Manager* manager, const char* text) {
  manager->report(kStatusContainer, text);
}
}  // namespace detail

// Declaring the move constructor removes the implicit copy operations, so a vector is passed by
// reference or returned by move. T must be default constructible and assignable because of the
// scratch element.
template <class T>
class VEK_Vector : public VEK_Utility {
  using Base = std::vector<T, VEK_Allocator<T>>;

 public:
  using value_type = T;
  using iterator = typename Base::iterator;
  using const_iterator = typename Base::const_iterator;

  explicit VEK_Vector(VEK_Manager* manager)
      : VEK_Utility(manager), m_items(VEK_Allocator<T>(manager)), m_scratch() {}
  // Takes over the storage without allocating, so it needs no failure path. The source is left
  // empty but keeps its manager; the scratch element starts afresh because its value carries no
  // meaning.
  VEK_Vector(VEK_Vector&& other) noexcept
      : VEK_Utility(other.m_manager), m_items(std::move(other.m_items)), m_scratch() {}

  uint64_t size() const { return m_items.size(); }
  uint64_t capacity() const { return m_items.capacity(); }
  uint64_t max_size() const { return m_items.max_size(); }
  bool empty() const { return m_items.empty(); }
  iterator begin() { return m_items.begin(); }
  iterator end() { return m_items.end(); }
  const_iterator begin() const { return m_items.begin(); }
  const_iterator end() const { return m_items.end(); }
  T* data() { return m_items.data(); }
  const T* data() const { return m_items.data(); }
  // Unlike at and operator[], front and back have no empty check: the caller must know that there
  // is an element.
  T& front() { return m_items.front(); }
  T& back() { return m_items.back(); }
  void clear() { m_items.clear(); }

  // Growth comes first, so the append itself finds room and does not reallocate. Any growth moves
  // the storage and invalidates iterators, data() and element references.
  bool push_back(const T& value) {
    uint64_t aim = m_items.size() + 1;
    try {
      grow(aim);
      m_items.push_back(value);
    } catch (...) {
      detail::containerFailure(m_manager, "VEK_Vector<T>::push_back()");
      return false;
    }
    return m_items.size() == aim;
  }

  void pop_back() {
    if (!m_items.empty()) m_items.pop_back();
  }

  // Shrinking never allocates: grow returns at once when n is within the capacity, and the
  // capacity is kept.
  bool resize(uint64_t n, const T& fill = T()) {
    try {
      // Tested on the 64-bit count, before the cast to size_t could narrow it. The throw only
      // leads to the handler below, which reports it like an allocation failure.
      if (n > m_items.max_size()) throw std::length_error("vector too long");
      grow(n);
      m_items.resize(static_cast<size_t>(n), fill);
    } catch (...) {
      detail::containerFailure(m_manager, "VEK_Vector<T>::resize()");
      return false;
    }
    return m_items.size() == n;
  }

  /// Capacity at least \p n. A count above max_size() is a bad argument (0x80800000).
  /// On an allocation failure the contents stay as they were.
  bool reserve(uint64_t n) {
    if (n > m_items.max_size()) {
      m_manager->report(kStatusArgument, "VEK_Vector<T>::reserve()");
      return false;
    }
    try {
      // Bypasses the 1.5 step of grow, so reserving one more element before each append gives up
      // the spare room that keeps push_back from reallocating often.
      m_items.reserve(static_cast<size_t>(n));
    } catch (...) {
      detail::containerFailure(m_manager, "VEK_Vector<T>::reserve()");
      return false;
    }
    return true;
  }

  template <class It>
  bool assign(It first, It last) {
    try {
      m_items.assign(first, last);
    } catch (...) {
      // A failure part way could leave a mix of old and new elements, so the vector is emptied:
      // after false the former contents are gone, unlike after a failed reserve.
      m_items.clear();
      detail::containerFailure(m_manager, "VEK_Vector<T>::assign()");
      return false;
    }
    return true;
  }

  bool assign(uint64_t n, const T& value) {
    try {
      if (n > m_items.max_size()) throw std::length_error("vector too long");
      m_items.assign(static_cast<size_t>(n), value);
    } catch (...) {
      m_items.clear();
      detail::containerFailure(m_manager, "VEK_Vector<T>::assign()");
      return false;
    }
    return m_items.size() == n;
  }

  bool erase(uint64_t index) {
    if (index >= m_items.size()) {
      detail::containerFailure(m_manager, "VEK_Vector<T>::erase()");
      return false;
    }
    m_items.erase(m_items.begin() + static_cast<ptrdiff_t>(index));
    return true;
  }
  // Removes the half-open range [first, last): with 5 elements, erase(1, 3) drops elements 1 and 2
  // and leaves 3. Equal bounds up to size() remove nothing and succeed.
  bool erase(uint64_t first, uint64_t last) {
    if (first > last || last > m_items.size()) {
      detail::containerFailure(m_manager, "VEK_Vector<T>::erase()");
      return false;
    }
    m_items.erase(m_items.begin() + static_cast<ptrdiff_t>(first),
                  m_items.begin() + static_cast<ptrdiff_t>(last));
    return true;
  }

  /// Checked access; out of range reports and gives a scratch element.
  T& at(uint64_t index) {
    if (index < m_items.size()) return m_items[static_cast<size_t>(index)];
    return scratch("VEK_Vector<T>::at() --- out of range");
  }
  // The const overloads share the checked path by casting const away, so an out-of-range read
  // writes m_scratch even in a const vector.
  const T& at(uint64_t index) const { return const_cast<VEK_Vector*>(this)->at(index); }
  /// Like at, with its own text.
  T& operator[](uint64_t index) {
    if (index < m_items.size()) return m_items[static_cast<size_t>(index)];
    return scratch("VEK_Vector<T>::operator[]()");
  }
  const T& operator[](uint64_t index) const {
    return const_cast<VEK_Vector*>(this)->operator[](index);
  }

 private:
  // Growth to c + c/2, or to what is needed when that is more or passes max_size().
  void grow(uint64_t needed) {
    uint64_t c = m_items.capacity();
    if (needed <= c) return;
    if (needed > m_items.max_size()) throw std::length_error("vector too long");
    // Capacity 8 with 9 needed gives 12, and with 20 needed gives 20. Capacity 1 with 2 needed
    // computes 1 + 0 = 1, so the fallback to the needed count is what makes small vectors grow at
    // all.
    uint64_t next = c + c / 2;
    if (next < needed || next > m_items.max_size()) next = needed;
    m_items.reserve(static_cast<size_t>(next));
  }
  T& scratch(const char* text) {
    detail::containerFailure(m_manager, text);
    // Reset on each failure, so a value written through an earlier scratch reference is not read
    // back as data.
    m_scratch = T();
    return m_scratch;
  }

  Base m_items;
  // One element shared by all failed accesses: references from two of them alias, and writes to it
  // never reach the vector.
  T m_scratch;
};

// Each element has a node of its own, so appending or erasing others leaves iterators and
// references to it valid.
template <class T>
class VEK_List : public VEK_Utility {
  using Base = std::list<T, VEK_Allocator<T>>;

 public:
  using iterator = typename Base::iterator;
  using const_iterator = typename Base::const_iterator;

  explicit VEK_List(VEK_Manager* manager)
      : VEK_Utility(manager), m_items(VEK_Allocator<T>(manager)) {}

  uint64_t size() const { return m_items.size(); }
  bool empty() const { return m_items.empty(); }
  iterator begin() { return m_items.begin(); }
  iterator end() { return m_items.end(); }
  const_iterator begin() const { return m_items.begin(); }
  const_iterator end() const { return m_items.end(); }
  T& front() { return m_items.front(); }
  T& back() { return m_items.back(); }
  /// Unlinks one node; cannot fail.
  iterator erase(iterator position) { return m_items.erase(position); }

  // Only one node is allocated and nothing is moved, so a failure leaves the list as it was.
  bool push_back(const T& value) {
    try {
      if (m_items.size() >= m_items.max_size()) throw std::length_error("list too long");
      m_items.push_back(value);
    } catch (...) {
      detail::containerFailure(m_manager, "VEK_List<T>::push_back()");
      return false;
    }
    return true;
  }

 private:
  Base m_items;
};

// Keys are kept in Compare order, and two keys count as the same when neither orders before the
// other.
template <class Key, class T, class Compare = std::less<Key>>
class VEK_Map : public VEK_Utility {
  using Alloc = VEK_Allocator<std::pair<const Key, T>>;
  using Base = std::map<Key, T, Compare, Alloc>;

 public:
  using iterator = typename Base::iterator;
  using const_iterator = typename Base::const_iterator;

  explicit VEK_Map(VEK_Manager* manager)
      : VEK_Utility(manager), m_items(Compare(), Alloc(manager)), m_scratch() {}

  uint64_t size() const { return m_items.size(); }
  bool empty() const { return m_items.empty(); }
  iterator begin() { return m_items.begin(); }
  iterator end() { return m_items.end(); }
  const_iterator begin() const { return m_items.begin(); }
  const_iterator end() const { return m_items.end(); }
  // An absent key gives end() without a report or an insertion, so this is the way to test for a
  // key; operator[] would add it.
  iterator find(const Key& key) { return m_items.find(key); }
  const_iterator find(const Key& key) const { return m_items.find(key); }
  iterator lower_bound(const Key& key) { return m_items.lower_bound(key); }

  /// An existing key leaves the map unchanged and gives (its position, false).
  std::pair<iterator, bool> insert(const Key& key, const T& value) {
    try {
      if (m_items.size() >= m_items.max_size()) throw std::length_error("map/set too long");
      return m_items.insert(std::pair<const Key, T>(key, value));
    } catch (...) {
      detail::containerFailure(m_manager, "VEK_Map<Key, T, Compare>::insert()");
      // end() tells a failure apart from a duplicate key, which also gives false but with the
      // position of the existing entry.
      return {m_items.end(), false};
    }
  }

  /// The key's value, inserted as zero when absent; a scratch value on failure.
  T& operator[](const Key& key) {
    try {
      // May allocate a node even when the caller only means to read.
      return m_items[key];
    } catch (...) {
      detail::containerFailure(m_manager, "VEK_Map<Key, T, Compare>::operator[]()");
      m_scratch = T();
      return m_scratch;
    }
  }

  bool erase(iterator position) {
    if (position == m_items.end()) {
      detail::containerFailure(m_manager, "VEK_Map<Key, T, Compare>::erase()");
      return false;
    }
    m_items.erase(position);
    return true;
  }
  // An absent key gives false silently; the short circuit keeps end() from reaching the iterator
  // overload, which would report it.
  bool erase(const Key& key) {
    auto it = m_items.find(key);
    return it != m_items.end() && erase(it);
  }

 private:
  Base m_items;
  T m_scratch;
};

}  // namespace vek
