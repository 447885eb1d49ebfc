#pragma once
// Registers the components of the workshop's thermal paste, case colour and painting,
// session modes and side panels.
void RegisterWorkshopPeriphery();
