// The core library's growable array of pointers to model objects (persons, families, events). An owning
// vector deletes its elements with itself and copies them when it is copied; a plain one only holds pointers.
// Single appends grow to twice the capacity plus one, appending a whole vector to exactly the needed size;
// searches are by bisection with a comparison function.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <new>

namespace core {

// The order an element type sorts by when no comparison is given: specialise with a member
// `static int compare(const T*, const T*)`.
template <class T>
struct PtrVectorOrder;

template <class T>
class CPtrVector {
public:
    // Orders two elements: negative, zero or positive.
    using Compare = int (*)(const T* a, const T* b);
    // Orders an element against a key: negative when the element comes first.
    template <class Key>
    using KeyCompare = int (*)(const T* element, const Key& key);

    // The storage for the first capacity elements is allocated with the first element: most persons never
    // get a family, most families few children.
    CPtrVector(int capacity, bool owns) : owns_(owns), capacity_(std::max(capacity, 0)) {}
    CPtrVector(const CPtrVector& other) : owns_(other.owns_) { append_All(other); }
    CPtrVector& operator=(const CPtrVector& other) {
        if (this != &other) {
            array_RemoveAll();
            owns_ = other.owns_;
            append_All(other);
        }
        return *this;
    }
    ~CPtrVector() { array_RemoveAll(); }

    bool owns() const { return owns_; }
    int count() const { return count_; }
    int capacity() const { return capacity_; }
    bool empty() const { return count_ == 0; }
    T* operator[](int index) const { return items_[index]; }
    T** begin() const { return items_; }
    T** end() const { return items_ + count_; }

    // Appends; false when memory runs out (the vector is unchanged then).
    bool array_Add(T* item) { return insert_At(count_, item); }
    // Room for capacity items without growing; false, with nothing changed, when memory runs out.
    bool reserve(int capacity) { return capacity <= capacity_ || resize(capacity); }

    // Inserts at index (0 to count), moving the tail up; false when memory runs out.
    bool insert_At(int index, T* item) {
        if (count_ == capacity_ ? !resize(capacity_ * 2 + 1) : !items_ && !resize(capacity_)) return false;
        std::move_backward(items_ + index, items_ + count_, items_ + count_ + 1);
        items_[index] = item;
        ++count_;
        return true;
    }

    // Takes the element at index out without deleting it.
    T* remove_At(int index) {
        T* item = items_[index];
        std::move(items_ + index + 1, items_ + count_, items_ + index);
        --count_;
        return item;
    }

    // Bisection over a sorted vector: true and the element's index when found, else false and the index where
    // the key belongs.
    template <class Key>
    bool array_Find(const Key& key, KeyCompare<Key> compare, int* index) const {
        int low = 0, high = count_;
        while (low < high) {
            int middle = low + (high - low) / 2;
            int order = compare(items_[middle], key);
            if (order == 0) {
                *index = middle;
                return true;
            }
            if (order < 0)
                low = middle + 1;
            else
                high = middle;
        }
        *index = low;
        return false;
    }

    // The index of the element by identity, searched from the end; -1 when absent.
    int find_Item(const T* item) const {
        for (int i = count_ - 1; i >= 0; --i)
            if (items_[i] == item) return i;
        return -1;
    }

    // True when no neighbouring pair compares greater than 0.
    bool is_Sorted(Compare compare) const {
        for (int i = 1; i < count_; ++i)
            if (compare(items_[i - 1], items_[i]) > 0) return false;
        return true;
    }

    // Templates, so that the order is looked up where they are called, once its specialisation is known.
    template <class Order = PtrVectorOrder<T>>
    bool is_Sorted() const requires requires {
        Order::compare;
    }
    { return is_Sorted(&Order::compare); }

    // Always true.
    bool sort(Compare compare) {
        std::stable_sort(items_, items_ + count_,
                         [compare](const T* a, const T* b) { return compare(a, b) < 0; });
        return true;
    }
    template <class Order = PtrVectorOrder<T>>
    bool sort() requires requires {
        Order::compare;
    }
    { return sort(&Order::compare); }

    // Appends the other's elements (copies of them when this vector owns its elements); the capacity becomes
    // exactly the new count.
    void append_All(const CPtrVector& other) {
        // Read before resizing: other may be this vector.
        const int added = other.count_;
        if (!resize(count_ + added)) throw std::bad_alloc();
        for (int i = 0; i < added; ++i)
            items_[count_++] = owns_ && other.items_[i] ? new T(*other.items_[i]) : other.items_[i];
    }

    // Merges the other sorted vector in, keeping the order; on equal elements this vector's come first. The
    // other's elements move here (its count becomes 0, its storage stays). False, with nothing changed,
    // without a comparison, when the two differ in ownership or when memory runs out.
    bool array_Merge(CPtrVector& other, Compare compare) {
        if (!compare || owns_ != other.owns_ || &other == this) return false;
        if (other.count_ == 0) return true;
        if (!resize(count_ + other.count_)) return false;
        int mine = count_ - 1, theirs = other.count_ - 1, to = count_ + other.count_ - 1;
        while (mine >= 0 && theirs >= 0)
            items_[to--] =
                compare(items_[mine], other.items_[theirs]) > 0 ? items_[mine--] : other.items_[theirs--];
        while (theirs >= 0)
            items_[to--] = other.items_[theirs--];
        count_ += other.count_;
        other.count_ = 0;
        return true;
    }

    // Removes (and deletes, when owning) every element equal to the one before it; false without a
    // comparison.
    bool array_Unique(Compare compare) {
        if (!compare) return false;
        int kept = 0;
        for (int i = 0; i < count_; ++i) {
            if (kept > 0 && compare(items_[kept - 1], items_[i]) == 0) {
                if (owns_) delete items_[i];
                continue;
            }
            items_[kept++] = items_[i];
        }
        count_ = kept;
        return true;
    }

    void swap(CPtrVector& other) noexcept {
        std::swap(owns_, other.owns_);
        std::swap(items_, other.items_);
        std::swap(count_, other.count_);
        std::swap(capacity_, other.capacity_);
    }

    // Empties the vector, deleting the elements when it owns them, and frees the storage.
    void array_RemoveAll() {
        if (owns_)
            for (int i = 0; i < count_; ++i)
                delete items_[i];
        std::free(items_);
        items_ = nullptr;
        count_ = capacity_ = 0;
    }

private:
    // Reallocates the slots to exactly capacity (at least count); false, with nothing changed, when memory
    // runs out.
    bool resize(int capacity) {
        if (capacity == 0) {
            std::free(items_);
            items_ = nullptr;
        } else {
            void* resized = std::realloc(items_, sizeof(T*) * static_cast<size_t>(capacity));
            if (!resized) return false;
            items_ = static_cast<T**>(resized);
        }
        capacity_ = capacity;
        return true;
    }

    bool owns_;
    T** items_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
};

}  // namespace core
