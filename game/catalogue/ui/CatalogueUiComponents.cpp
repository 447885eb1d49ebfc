/*
 * Ties text names to C++ component types and member functions, so that templates can refer to them
 * by string. A single call sets the rich-text sprite folder and then registers the types, each
 * followed by the methods that are bound on it.
 */
#include "game/catalogue/ui/CatalogueUiComponents.h"

#include "engine/scene/ComponentTypes.h"
#include "engine/scene/Methods.h"
#include "engine/ui/Graphic.h"
#include "game/catalogue/ui/FlexHWButton.h"
#include "game/catalogue/ui/GameController.h"
#include "game/catalogue/ui/HWContextMenuController.h"
#include "game/catalogue/ui/HWFiltersController.h"
#include "game/catalogue/ui/HWGallery.h"
#include "game/catalogue/ui/HWItemRendererHandler.h"
#include "game/catalogue/ui/LockedByLvlHandler.h"
#include "game/catalogue/ui/MenuQuantityController.h"
#include "game/catalogue/ui/OverviewController.h"

void CatalogueUiComponents::Register() {
    using rig::ComponentTypes;
    using rig::Methods;
    // The rich-text sprite set: one glyph per record type name.
    rig::Text::SetSpriteFolder("Sprites/Glyphs");
    // The compiler checks the type but not the string. Renaming a class must leave its string
    // alone, or the templates that use the old name have to change with it.
    ComponentTypes::Register<GameController>("GameController");
    ComponentTypes::Register<FlexHWButton>("FlexHWButton");
    // The two tiles build on FlexHWButton, yet each is registered under its own name, as the base
    // entry doesn't cover them.
    ComponentTypes::Register<OverviewFlex>("OverviewFlex");
    ComponentTypes::Register<SelectableFlex>("SelectableFlex");
    ComponentTypes::Register<CategoryCardController>("CategoryCardController");
    ComponentTypes::Register<LockedByLvlHandler>("LockedByLvlHandler");
    ComponentTypes::Register<OverviewController>("OverviewController");
    // A method is registered with its type name as well as its own. "Close" appears for three
    // types here, and only the type name tells them apart.
    Methods::Register<OverviewController>("OverviewController", "Close",
                                          &OverviewController::Close);
    ComponentTypes::Register<HWContextMenuController>("HWContextMenuController");
    Methods::Register<HWContextMenuController>("HWContextMenuController", "SubmitButton",
                                               &HWContextMenuController::SubmitButton);
    Methods::Register<HWContextMenuController>("HWContextMenuController", "Close",
                                               &HWContextMenuController::Close);
    Methods::Register<HWContextMenuController>("HWContextMenuController", "DestroyRenderer",
                                               &HWContextMenuController::DestroyRenderer);
    Methods::Register<HWContextMenuController>("HWContextMenuController", "DestroyCard",
                                               &HWContextMenuController::DestroyCard);
    ComponentTypes::Register<MenuQuantityController>("MenuQuantityController");
    // The member pointer is checked at compile time, so removing the function breaks the build,
    // while a misspelt name string would compile unnoticed.
    Methods::Register<MenuQuantityController>("MenuQuantityController", "Increment",
                                              &MenuQuantityController::Increment);
    Methods::Register<MenuQuantityController>("MenuQuantityController", "Decrement",
                                              &MenuQuantityController::Decrement);
    ComponentTypes::Register<HWItemRendererHandler>("HWItemRendererHandler");
    ComponentTypes::Register<HWFiltersController>("HWFiltersController");
    Methods::Register<HWFiltersController>("HWFiltersController", "Close",
                                           &HWFiltersController::Close);
    ComponentTypes::Register<HWGallery>("HWGallery");
    // ShowKind and OpenFilters are bound by name like the rest; a further method that a template
    // is to call needs its own line here.
    Methods::Register<HWGallery>("HWGallery", "ShowKind", &HWGallery::ShowKind);
    Methods::Register<HWGallery>("HWGallery", "OpenFilters", &HWGallery::OpenFilters);
}
