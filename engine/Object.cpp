#include "engine/Object.h"

#include <sanitizer/asan_interface.h>

#include <atomic>
#include <mutex>
#include <new>
#include <vector>

#include "engine/World.h"

namespace rig {
namespace {
std::atomic<int64_t> g_nextId{1};

// Under the address sanitizer the pool stays on: memory that is not handed out (a new
// slab, a freed object) is poisoned, so a use after Destroy is still reported. Elsewhere
// the poisoning macros are empty.
constexpr size_t kGranule = 16;
constexpr size_t kMaxPooled = 1024;
constexpr size_t kSlabBytes = 64 * 1024;

struct FreeNode {
    FreeNode* next;
};

struct Pool {
    std::mutex m;
    FreeNode* free[kMaxPooled / kGranule + 1] = {};
    // Slabs live as long as the process; kept here so the leak checker sees them held.
    std::vector<char*> slabs;
};

Pool& ThePool() {
    static Pool* pool = new Pool();  // never destroyed: objects may outlive static teardown
    return *pool;
}
}  // namespace

void* Object::operator new(size_t size) {
    if (size > kMaxPooled) return ::operator new(size);
    size_t cls = (size + kGranule - 1) / kGranule;
    size_t bytes = cls * kGranule;
    Pool& pool = ThePool();
    std::lock_guard lock(pool.m);
    if (!pool.free[cls]) {
        char* slab = static_cast<char*>(::operator new(kSlabBytes));
        pool.slabs.push_back(slab);
        size_t count = kSlabBytes / bytes;
        for (size_t i = count; i-- > 0;) {
            auto* node = reinterpret_cast<FreeNode*>(slab + i * bytes);
            node->next = pool.free[cls];
            pool.free[cls] = node;
        }
        ASAN_POISON_MEMORY_REGION(slab, kSlabBytes);
    }
    FreeNode* node = pool.free[cls];
    ASAN_UNPOISON_MEMORY_REGION(node, bytes);
    pool.free[cls] = node->next;
    return node;
}

void Object::operator delete(void* p, size_t size) {
    if (!p) return;
    if (size > kMaxPooled) {
        ::operator delete(p);
        return;
    }
    size_t cls = (size + kGranule - 1) / kGranule;
    Pool& pool = ThePool();
    std::lock_guard lock(pool.m);
    auto* node = static_cast<FreeNode*>(p);
    node->next = pool.free[cls];
    pool.free[cls] = node;
    ASAN_POISON_MEMORY_REGION(node, cls * kGranule);
}

Object::Object() : life_(std::make_shared<LifeToken>()), id_(g_nextId++) {}
Object::Object(const Object&) : Object() {}
Object::~Object() {
    life_->alive = false;
}

std::string Object::DebugName() const {
    return "Object";
}

void Object::Destroy(Object* obj, float delay) {
    if (obj) World::Current().Destroy(obj, delay);
}
void Object::DestroyImmediate(Object* obj) {
    if (obj) World::Current().DestroyImmediate(obj);
}
void Object::DontDestroyOnLoad(Object* obj) {
    if (obj) World::Current().DontDestroyOnLoad(obj);
}

}  // namespace rig
