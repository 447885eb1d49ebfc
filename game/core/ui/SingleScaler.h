#pragma once
// Every frame its object's local scale is (scale, scale, scale); clips drive `scale`.

#include "engine/Component.h"
#include "engine/Transform.h"

class SingleScaler : public rig::MonoBehaviour {
public:
    static constexpr const char* kTypeName = "SingleScaler";
    float scale = 1;
    float Scale() const { return scale; }
    void SetScale(float s) { scale = s; }
    void Update() override { transform()->SetLocalScale(glm::vec3(scale)); }

    template <class V>
    void Fields(V& v) {
        v("scale", scale);
    }
};
