#pragma once
// Base of every engine object (game objects and components) and the weak handle
// Ref<T> that reads as null once its object is destroyed, so a static that still
// points at a destroyed object reads "no instance". A deferred Ref makes its object when it is
// first read (templates named by assets are read when first used).

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace rig {

class Transform;
class GameObject;

struct LifeToken {
    bool alive = true;
    bool deferred = false;  // a DeferredTarget: the object is made when first asked for
};

// The token of a reference whose object is made when it is first read (a template read from
// its file when first used): `make` runs once, for this reference and every copy of it.
struct DeferredTarget : LifeToken {
    std::function<std::pair<void*, std::shared_ptr<LifeToken>>()> make;
    bool made = false;
    void* object = nullptr;
    std::shared_ptr<LifeToken> life;
    DeferredTarget() { deferred = true; }
};

class MissingReferenceException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Object {
public:
    virtual ~Object();

    bool alive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& life() const { return life_; }
    int64_t GetInstanceID() const { return id_; }
    virtual std::string DebugName() const;

    // Destroys a game object (with its children) or removes a component at the end of
    // the frame, or after `delay` seconds of game time.
    static void Destroy(Object* obj, float delay = 0.0f);
    // Destroys at once.
    static void DestroyImmediate(Object* obj);
    // Marks the root of obj's hierarchy to survive scene loads.
    static void DontDestroyOnLoad(Object* obj);

    // Objects of one size come from shared slabs, so components created together sit
    // together in memory and the frame loop walks them without waiting on the cache.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

protected:
    Object();
    Object(const Object&);  // a copy is a new object with its own identity
    Object& operator=(const Object&) { return *this; }

private:
    friend class World;
    std::shared_ptr<LifeToken> life_;
    int64_t id_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? p->life() : nullptr) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    // A reference whose object `make` makes when it is first read (null when it makes none).
    template <class F>
    static Ref Deferred(F make) {
        Ref r;
        auto target = std::make_shared<DeferredTarget>();
        target->make = [make = std::move(make)]() -> std::pair<void*, std::shared_ptr<LifeToken>> {
            T* made = make();
            return {made, made ? made->life() : nullptr};
        };
        r.life_ = std::move(target);
        return r;
    }

    // A deferred reference whose object is not made yet.
    bool unmade() const { return !ptr_ && life_ && life_->deferred; }

    T* get() const {
        if (!life_ || !life_->alive) return nullptr;
        if (ptr_) return ptr_;
        return life_->deferred ? Make() : nullptr;
    }
    T* operator->() const {
        T* p = get();
        if (!p) throw MissingReferenceException("The object has been destroyed or was never set");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

private:
    T* Make() const {
        auto target = std::static_pointer_cast<DeferredTarget>(life_);
        if (!target->made) {
            target->made = true;
            auto [object, life] = target->make();
            target->make = nullptr;
            target->object = object;
            target->life = std::move(life);
        }
        ptr_ = static_cast<T*>(target->object);
        life_ = target->life;
        if (!ptr_) life_.reset();
        return (life_ && life_->alive) ? ptr_ : nullptr;
    }

    // A deferred reference takes its object's place when first read.
    mutable T* ptr_ = nullptr;
    mutable std::shared_ptr<LifeToken> life_;
};

}  // namespace rig
