// One reference to a reference-counted object of the toolkit (addRef/release): taken when a
// pointer is stored, given back when it is dropped or replaced. Copies hold references of
// their own; a moved-from handle holds none.
#pragma once

#include <cstddef>
#include <utility>

namespace gui {

template <typename T> class Ref {
public:
    Ref() = default;
    // Takes over a reference the caller holds, such as the creator's of a new object.
    static Ref adopt(T* object) {
        Ref ref;
        ref.object = object;
        return ref;
    }
    // Adds a reference; the caller keeps its own.
    Ref(T* object) : object(object) { // NOLINT: implicit, as a stored pointer was
        if (object != nullptr) {
            object->addRef();
        }
    }
    Ref(const Ref& other) : Ref(other.object) {}
    Ref(Ref&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    ~Ref() { reset(); }

    Ref& operator=(const Ref& other) {
        reset(other.object);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            reset();
            object = std::exchange(other.object, nullptr);
        }
        return *this;
    }

    // Holds the new object (or none). Its reference is taken before the old one is given back,
    // so that storing the object already held cannot destroy it in between.
    void reset(T* next = nullptr) {
        if (next != nullptr) {
            next->addRef();
        }
        T* previous = std::exchange(object, next);
        if (previous != nullptr) {
            previous->release();
        }
    }

    T* get() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }
    friend bool operator==(const Ref& ref, std::nullptr_t) { return ref.object == nullptr; }

private:
    T* object = nullptr;
};

} // namespace gui
