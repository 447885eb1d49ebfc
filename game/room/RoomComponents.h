#pragma once
// Registers the main room's component types and the methods its buttons call, and the
// neighbour windows it opens (level-up, road map) until their subsystems register them.
class RoomComponents {
public:
    static void Register();
};
