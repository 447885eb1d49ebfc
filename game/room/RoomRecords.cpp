/*
 * Turns a waypoint's Euler angles into a quaternion through the engine.
 */
#include "game/room/RoomRecords.h"

#include "engine/Transform.h"

glm::quat PCWaypoint::GetRotationAsQuaternion() const {
    return rig::Transform::Euler(rotation);
}
