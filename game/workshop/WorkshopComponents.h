#pragma once
// Registers the workshop's component types and the methods its scene and templates bind.

class WorkshopComponents {
public:
    static void Register();
};
