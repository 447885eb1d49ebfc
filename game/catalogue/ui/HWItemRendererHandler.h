#pragma once
// The 3D stage of the detail card: under Plane one child per part type ("PCCase",
// "MotherBoard", "CPU", "VideoCard", "RAM", "HDD", "SSD", "PowerSupply", "Cooler"), each
// holding its models (by position, or under "CPU" by the name <iconIndex>_<maker>), all
// hidden in the template; a camera placed per type. Render shows one model and places
// the camera. The card copies the stage at the root of the scene and shows the camera's
// picture in its raw image.
//
// The model shown is scaled to a unit size and centred on the stage, so one camera
// position per type frames every model of it; the camera looks at the stage's centre.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"

struct HWIconCameraRenderOptions {
    std::string category;
    glm::vec3 cameraPosition{0, 0, -3};

    template <class V>
    void Fields(V& v) {
        v("category", category);
        v("cameraPosition", cameraPosition);
    }
};

class HWItemRendererHandler : public rig::MonoBehaviour {
public:
    rig::Ref<rig::GameObject> Plane;
    rig::Ref<rig::GameObject> Camera;
    std::vector<HWIconCameraRenderOptions> cameraOptions;

    // Shows the model at position iconIndex (from 0) of the type; false when there is none.
    bool Render(const std::string& itemType, int iconIndex);
    // Shows the model named iconPath of the type; false when there is none.
    bool Render(const std::string& itemType, const std::string& iconPath);
    // The camera's local position for the type: the first entry of cameraOptions naming it
    // (exact comparison); the camera stays where it is when none does.
    void SetUpCamera(const std::string& itemType);

    void OnCloned(const rig::CloneMap& map) override {
        map.Remap(Plane);
        map.Remap(Camera);
    }
    template <class V>
    void Fields(V& v) {
        v("Plane", Plane);
        v("Camera", Camera);
        v("cameraOptions", cameraOptions);
    }

private:
    rig::GameObject* ShowCategory(const std::string& itemType);
    bool ShowModel(const std::string& itemType, rig::GameObject* model);
};
