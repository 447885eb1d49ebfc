#pragma once
// The scene data of the main room: one RoomEP per room the player can own (its template
// and the waypoints where the computers stand), one PCCaseEP per case model, and the
// waypoint record. Read by MainController; never written at run time.

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

class PCWaypoint {
public:
    glm::vec3 position{0.0f};  // local to the room
    glm::vec3 rotation{0.0f};  // Euler angles in degrees, local to the room

    glm::quat GetRotationAsQuaternion() const;

    template <class V>
    void Fields(V& v) {
        v("position", position);
        v("rotation", rotation);
    }
};

class RoomEP {
public:
    int roomId = 0;
    rig::Ref<rig::GameObject> prefab;
    int CapacityOfPC = 0;
    rig::Color defaultLeftWallColor = rig::Color::white();
    rig::Color defaultRightWallColor = rig::Color::white();
    rig::Color defaultFloorColor = rig::Color::white();
    bool leftWallColorChanging = false;
    bool rightWallColorChanging = false;
    bool floorColorChanging = false;
    int leftWallChangingMaterialIndex = 0;
    int rightWallChangingMaterialIndex = 0;
    int floorChangingMaterialIndex = 0;
    std::vector<PCWaypoint> PCWaypoints;

    template <class V>
    void Fields(V& v) {
        v("roomId", roomId);
        v("prefab", prefab);
        v("CapacityOfPC", CapacityOfPC);
        v("defaultLeftWallColor", defaultLeftWallColor);
        v("defaultRightWallColor", defaultRightWallColor);
        v("defaultFloorColor", defaultFloorColor);
        v("leftWallColorChanging", leftWallColorChanging);
        v("rightWallColorChanging", rightWallColorChanging);
        v("floorColorChanging", floorColorChanging);
        v("leftWallChangingMaterialIndex", leftWallChangingMaterialIndex);
        v("rightWallChangingMaterialIndex", rightWallChangingMaterialIndex);
        v("floorChangingMaterialIndex", floorChangingMaterialIndex);
        v("PCWaypoints", PCWaypoints);
    }
};

class PCCaseEP {
public:
    rig::Ref<rig::GameObject> prefab;  // a case model for the room, with a PCCaseController
    int colorIndex = 0;                // the material slot that takes the case colour

    template <class V>
    void Fields(V& v) {
        v("prefab", prefab);
        v("colorIndex", colorIndex);
    }
};
