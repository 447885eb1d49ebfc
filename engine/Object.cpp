#include "engine/Object.h"

#include <atomic>

#include "engine/World.h"

namespace rig {
namespace {
std::atomic<int64_t> g_nextId{1};
}

Object::Object() : life_(std::make_shared<LifeToken>()), id_(g_nextId++) {}
Object::Object(const Object&) : Object() {}
Object::~Object() { life_->alive = false; }

std::string Object::DebugName() const { return "Object"; }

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
