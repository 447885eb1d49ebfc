#pragma once
// Registers the component types of the part views, and the methods their templates bind,
// with the core ones. Call once at start-up (and in tests that load these templates).

class CatalogueUiComponents {
public:
    static void Register();
};
