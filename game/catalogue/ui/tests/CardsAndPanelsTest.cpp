/*
 * Checks the widgets that show catalogue parts: colour lookups, level badge, flat and item cards,
 * overview tile, category card, overview panel and filter panel. The cases drive the real prefabs
 * or hand-built objects on the fixture's canvas, then read back texts, colours, sprite paths and
 * active flags. Catalogue records are shared, so a case that needs another rarity or name edits a
 * copy. The panel cases also depend on static state, namely the computer list hook and the tap
 * switch, and so on the order of opening, waiting a frame, reading and closing. Expected values
 * come mostly from the catalogue and the scene's colour tables, so a change of data there rarely
 * touches the cases.
 */
#include <array>

#include "engine/ui/Dropdown.h"
#include "game/catalogue/OSProgram.h"
#include "game/catalogue/PC.h"
#include "game/catalogue/ui/FlexHWButton.h"
#include "game/catalogue/ui/HWFiltersController.h"
#include "game/catalogue/ui/LockedByLvlHandler.h"
#include "game/catalogue/ui/OverviewController.h"
#include "game/catalogue/ui/tests/ViewsFixture.h"

using namespace Caseworks::Data;

namespace {

// Gives the panel's tiles in child order, which is their display order. A child without a
// FlexHWButton or without an item yields "?", so a stray child shows up as a mismatch instead of
// being skipped or crashing the test.
std::vector<std::string> TileNames(OverviewController* panel) {
    std::vector<std::string> out;
    for (rig::Transform* t : panel->Content->transform()->ChildrenView()) {
        auto* flex = t->gameObject()->GetComponent<FlexHWButton>();
        out.push_back(flex && flex->Item() ? flex->Item()->ShortName() : "?");
    }
    return out;
}

}  // namespace

using ColourTablesTest = ViewsTest;

// Level colours repeat with the table's length n: level 0 and level n share a colour, and level n
// + 1 gives entry 1. Rarity and case colours do not wrap; an index past their table gives the
// neutral colour.
TEST_F(ColourTablesTest, LookupsWrapLevelsAndFallBackPastTheEnd) {
    int n = static_cast<int>(controller->userLevelColors.size());
    // Entry 1 is read below, so the table needs at least two colours.
    ASSERT_GT(n, 1);
    EXPECT_EQ(controller->UserLevelColor(0), controller->UserLevelColor(n));
    EXPECT_EQ(controller->UserLevelColor(n + 1), controller->userLevelColors[1]);
    EXPECT_EQ(controller->RarityColor(7), controller->rarityColors[7]);
    // Drops earlier log lines, so that the count of 2 stands for one warning from rarity 8 and one
    // from case colour 12.
    logs->Clear();
    EXPECT_EQ(controller->RarityColor(8), GameController::NeutralColor());
    EXPECT_EQ(controller->CaseColor(static_cast<PCCaseColor>(12)), GameController::NeutralColor());
    EXPECT_EQ(logs->Count(rig::LogType::Warning), 2);
    // Items take their colour from the scene's table; a rarity past it is neutral, logged.
    auto cpu = First(HardWareDB::cpus)->Copy();
    // Quantum is the rarity with index 7, the last one that still has an entry in the table.
    cpu->rarity = Rarity::Quantum;
    EXPECT_EQ(cpu->RarityColor(), controller->rarityColors[7]);
    // The cast makes a rarity the table cannot hold, which takes the fallback path by way of an
    // item instead of a direct lookup.
    cpu->rarity = static_cast<Rarity>(11);
    EXPECT_EQ(cpu->RarityColor(), GameController::NeutralColor());
    EXPECT_TRUE(logs->Contains("no entry for rarity 11"));
    // A board gives its computer's colour.
    PC pc;
    pc.motherBoard = First(HardWareDB::motherBoards);
    EXPECT_EQ(pc.GetRarityColor(), controller->rarityColors[size_t(pc.motherBoard->rarity)]);
    // Gradient is told apart by its material carrying a gradient; a plain colour such as Blue
    // comes from its place in the case table, entry 3.
    EXPECT_NE(controller->CaseMaterial(PCCaseColor::Gradient)->gradient(), std::nullopt);
    EXPECT_EQ(controller->CaseMaterial(PCCaseColor::Blue)->color(), controller->pcCaseColors[3]);
}

TEST_F(ColourTablesTest, LevelBadgeTakesTheLevelColour) {
    // A table of seven makes the wrap easy to follow: level 12 leaves 12 - 7 = 5, and entry 5 is
    // the one painted red on the next line.
    controller->userLevelColors.resize(7);
    controller->userLevelColors[5] = rig::Color::red();
    rig::GameObject* badge =
        rig::GameObject::Create<rig::RectTransform>("Badge", canvas->transform());
    auto* big = rig::GameObject::Create<rig::RectTransform>("Big", badge->transform())
                    ->AddComponent<rig::Image>();
    auto* small = rig::GameObject::Create<rig::RectTransform>("Small", badge->transform())
                      ->AddComponent<rig::Image>();
    auto* txt = rig::GameObject::Create<rig::RectTransform>("Lvl", badge->transform())
                    ->AddComponent<rig::Text>();
    auto* h = badge->AddComponent<LockedByLvlHandler>();
    // The badge is built by hand rather than from a prefab, so its references have to be set
    // before Init writes to them.
    h->hexagonBig = big;
    h->hexagonSmall = small;
    h->requiredLvlTxt = txt;
    h->Init(12);
    EXPECT_EQ(big->color, rig::Color::red());
    EXPECT_EQ(small->color, rig::Color::red());
    EXPECT_EQ(txt->text(), "12");
}

// The sparkle follows the rarity rule of each card kind; a video card's flat card is
// pictured by its chip maker.
TEST_F(ColourTablesTest, CardFactoriesConfigureTheTemplates) {
    auto os = First(HardWareDB::OSs)->Copy();
    // The path starts at the card's root: a flat card has "Blicks" directly below it, while an
    // item card nests the flat card as "HWButton". A path that finds nothing is dereferenced as
    // null, so the names must match the prefab.
    auto blicks = [](rig::GameObject* card, const char* path) {
        return card->transform()->Find(path)->gameObject()->activeSelf();
    };
    // For an operating system the two card types disagree. Innovation sparkles on the flat card
    // but not on the item card, and Exclusive does the opposite.
    os->rarity = Rarity::Innovation;
    EXPECT_TRUE(blicks(GameController::GenerateHWButtonPrefab(*os), "Blicks"));
    EXPECT_FALSE(blicks(GameController::GenerateHWItemPrefab(*os), "HWButton/Blicks"));
    os->rarity = Rarity::Exclusive;
    EXPECT_FALSE(blicks(GameController::GenerateHWButtonPrefab(*os), "Blicks"));
    EXPECT_TRUE(blicks(GameController::GenerateHWItemPrefab(*os), "HWButton/Blicks"));
    auto cpu = First(HardWareDB::cpus)->Copy();
    // A processor of the same Innovation rarity sparkles on both card types, unlike the operating
    // system above.
    cpu->rarity = Rarity::Innovation;
    EXPECT_TRUE(blicks(GameController::GenerateHWButtonPrefab(*cpu), "Blicks"));
    rig::GameObject* item = GameController::GenerateHWItemPrefab(*cpu);
    EXPECT_TRUE(blicks(item, "HWButton/Blicks"));
    // Innovation has index 6. The card body and both marks must carry this one colour.
    rig::Color c = controller->rarityColors[6];
    for (const char* p : {"HWButton", "HWButton/Mark", "HWButton/TradeMark/Mark"})
        EXPECT_EQ(item->transform()->Find(p)->gameObject()->GetComponent<rig::Image>()->color, c)
            << p;
    EXPECT_EQ(TextOf(item, "HWButton/ShortName"), cpu->ShortName());

    // A card whose brand and chip makers differ.
    std::shared_ptr<VideoCard> vc;
    // Without a break the last matching card wins. The makers have to differ, or a picture chosen
    // by the brand would pass as well.
    for (auto& v : HardWareDB::videoCards)
        if (v->manufacturer != v->chipManufacturer) vc = v;
    ASSERT_NE(vc, nullptr);
    rig::GameObject* flat = GameController::GenerateHWButtonPrefab(*vc);
    const rig::Sprite* icon =
        flat->transform()->Find("Icon")->gameObject()->GetComponent<rig::Image>()->sprite;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->path, "Sprites/Inventory/HWIcons/GPU/" + std::to_string(vc->iconIndex) + "_" +
                              vc->chipManufacturer);
    // The card's colour still follows the rarity, whichever maker chose the picture.
    EXPECT_EQ(flat->GetComponent<rig::Image>()->color,
              controller->rarityColors[size_t(vc->rarity)]);
}

// Each kind's flat card is pictured from its own icon folder (the folders are case-sensitive)
// under its maker's name, a video card's under its chip maker's.
TEST_F(ColourTablesTest, FlatCardsOfEveryKindUseTheirIconFolder) {
    // The names are looked up by kind.index, so their order must match the numbering of the kinds.
    // A new kind needs its folder added at the matching place, since an array with too few names
    // is filled up with null pointers.
    const std::array<const char*, kPartKindCount + 1> folders{"CASE", "MB",  "CPU", "RAM",    "GPU",
                                                              "HDD",  "SSD", "PS",  "Cooler", "TG"};
    // An ASSERT inside this lambda returns from the lambda alone, so one kind without a sprite
    // does not stop the test body. The kind's key in the messages tells which one failed.
    ForEachOwnedKind([&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        auto part = First(*K::inCatalogue);
        std::string maker = part->manufacturer;
        // The branch is chosen at compile time because a part type without chipManufacturer would
        // not compile here.
        if constexpr (std::is_same_v<typename K::Type, VideoCard>) maker = part->chipManufacturer;
        rig::GameObject* flat = GameController::GenerateHWButtonPrefab(*part);
        const rig::Sprite* icon =
            flat->transform()->Find("Icon")->gameObject()->GetComponent<rig::Image>()->sprite;
        ASSERT_NE(icon, nullptr) << kind.key;
        EXPECT_EQ(icon->path, std::string("Sprites/Inventory/HWIcons/") + folders[kind.index] +
                                  "/" + std::to_string(part->iconIndex) + "_" + maker)
            << kind.key;
        rig::GameObject* item = GameController::GenerateHWItemPrefab(*part);
        EXPECT_EQ(TextOf(item, "HWButton/ShortName"), part->ShortName()) << kind.key;
    });
}

using ItemCardTest = ViewsTest;

TEST_F(ItemCardTest, InitShowsTheItemAndReplacesTheTapHandler) {
    rig::GameObject* tile =
        rig::GameObject::Instantiate(Load("Prefabs/FlexOverview"), canvas->transform());
    auto* flex = tile->GetComponent<OverviewFlex>();
    auto cpu = First(HardWareDB::cpus);
    flex->Init(cpu);
    // The second Init on the same tile is deliberate: if it added a handler instead of replacing
    // the old one, the listener count would be 2 and one tap would open two cards.
    flex->Init(cpu);
    EXPECT_EQ(flex->ItemBtn()->onClick.listenerCount(), 1);
    EXPECT_EQ(flex->modelTxt->text(),
              "<sprite name=\"CPU\" tint=1 color=\"#FFFFFF\"> " + cpu->model);
    EXPECT_EQ(flex->borderImg->color, cpu->RarityColor());
    EXPECT_EQ(flex->blurImg->color, cpu->RarityColor());
    EXPECT_EQ(flex->itemImg->sprite, cpu->IconSprite());
    // Two null sprites would also compare equal, so this makes sure the comparison above was about
    // a real picture.
    ASSERT_NE(cpu->IconSprite(), nullptr);
    // A tap opens one detail card in Overview mode.
    flex->ItemBtn()->onClick.Invoke();
    rig::GameObject* card = Child(canvas, "HWContextMenu(Clone)");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(Child(card, "HWContextMenuPanel/OKButton")->activeSelf());
    EXPECT_FALSE(Child(card, "HWContextMenuPanel/SellButton")->activeSelf());
    EXPECT_EQ(TextOf(card, "Window/HeaderPanel/HeaderText"), cpu->ShortName());
    // Child returns a single match, so the cards are counted by name to catch a second one.
    int cards = 0;
    for (rig::Transform* t : canvas->transform()->ChildrenView())
        cards += t->gameObject()->name() == "HWContextMenu(Clone)";
    EXPECT_EQ(cards, 1);
}

TEST_F(ItemCardTest, ModelLinesOfEachKind) {
    auto santa = First(HardWareDB::RAMs)->Copy();
    santa->rarity = Rarity::Santa;
    auto os = First(HardWareDB::OSs);
    auto program = First(HardWareDB::OSPrograms);
    auto hdd = First(HardWareDB::HDDs);
    // Cuts off the leading sprite tag, whose end is the first "> ". For "<sprite ...> ABC" it
    // returns "ABC". It relies on the tag being there.
    auto line = [](const Item& i) {
        std::string s = FlexHWButton::ModelLine(i);
        return s.substr(s.find("> ") + 2);
    };
    // A Santa memory stick puts its maker before the model, whereas the hard drive below shows the
    // model alone.
    EXPECT_EQ(line(*santa), santa->manufacturer + " " + santa->model);
    EXPECT_EQ(line(*os), os->version);
    EXPECT_EQ(line(*program), program->programName);
    EXPECT_EQ(line(*hdd), hdd->model);
    EXPECT_NE(FlexHWButton::ModelLine(*program).find("name=\"OSProgram\""), std::string::npos);
}

// The card's picture: a part's icon; a program's desktop picture (no type glyph while it
// has one); an operating system's, or an unknown program's, type glyph.
TEST_F(ItemCardTest, EachKindShowsItsOwnPicture) {
    rig::GameObject* tile =
        rig::GameObject::Instantiate(Load("Prefabs/FlexOverview"), canvas->transform());
    auto* flex = tile->GetComponent<OverviewFlex>();
    auto program = First(HardWareDB::OSPrograms);
    auto unknown = program->Copy();
    // No picture exists under this name, which forces the fall back to the type glyph.
    unknown->programName = "NO SUCH PROGRAM";
    auto freeOne = OSProgram::DRIVERPACK->Copy();
    auto cpu = First(HardWareDB::cpus);
    struct Case {
        const char* name;
        std::shared_ptr<Item> item;
        std::string picture;
    } cases[] = {
        {"part", cpu,
         "Sprites/Inventory/HWIcons/CPU/" + std::to_string(cpu->iconIndex) + "_" +
             cpu->manufacturer},
        {"owned_program", program, "Sprites/Inventory/ProgramIcons/" + program->programName},
        {"free_program", freeOne, "Sprites/Inventory/ProgramIcons/DRIVERPACK"},
        {"system", First(HardWareDB::OSs), "Sprites/Glyphs/OS"},
        {"unknown_program", unknown, "Sprites/Glyphs/OSProgram"},
    };
    // One tile serves each case in turn, so every Init also has to replace the picture left by the
    // case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        flex->Init(c.item);
        ASSERT_NE(flex->itemImg->sprite, nullptr);
        EXPECT_EQ(flex->itemImg->sprite->path, c.picture);
    }
}

TEST_F(ItemCardTest, CategoryCardSummarisesASlot) {
    rig::GameObject* go = rig::GameObject::Create<rig::RectTransform>("Card", canvas->transform());
    auto* card = go->AddComponent<CategoryCardController>();
    card->background = rig::GameObject::Create<rig::RectTransform>("Bg", go->transform())
                           ->AddComponent<rig::Image>();
    card->model = rig::GameObject::Create<rig::RectTransform>("Model", go->transform())
                      ->AddComponent<rig::Text>();
    card->counterTxt = rig::GameObject::Create<rig::RectTransform>("Count", go->transform())
                           ->AddComponent<rig::Text>();
    card->counterObj = card->counterTxt->gameObject();
    // An empty slot reads NONE and hides its counter.
    card->SetProperties({});
    EXPECT_EQ(card->model->text(), "NONE");
    EXPECT_FALSE(card->counterObj->activeSelf());
    auto a = HardWareDB::cpus[0]->Copy(), b = HardWareDB::cpus[1]->Copy();
    // The rarities differ so that the background shows which item decides it. The mixed slot takes
    // entry 1, not the colour of the Rare item that comes first.
    a->rarity = Rarity::Rare;
    b->rarity = Rarity::Normal;
    card->SetProperties({a, b});
    EXPECT_EQ(card->model->text(), "MULTIPLE");
    EXPECT_EQ(card->counterTxt->text(), "2");
    EXPECT_EQ(card->background->color, controller->rarityColors[1]);
    // Two separate objects of the same model still count as one model, so the card shows its name
    // rather than MULTIPLE.
    card->SetProperties({a, a->Copy()});
    EXPECT_EQ(card->model->text(), a->model);
}

using OverviewPanelTest = ViewsTest;

TEST_F(OverviewPanelTest, ComputerViewListsPartsInOrderAndSkipsMissingOnes) {
    auto pc = std::make_shared<PC>();
    pc->pcCase = HardWareDB::PCCases[0];
    pc->motherBoard = HardWareDB::motherBoards[0];
    pc->CPUs = {HardWareDB::cpus[0], HardWareDB::cpus[1]};
    pc->RAMs = {HardWareDB::RAMs[0], HardWareDB::RAMs[1], HardWareDB::RAMs[2], HardWareDB::RAMs[3]};
    pc->videoCards = {HardWareDB::videoCards[0]};
    pc->HDDs = {HardWareDB::HDDs[0]};
    pc->SSDs = {HardWareDB::SSDs[0]};
    pc->powerSupply = HardWareDB::PowerSupplys[0];
    pc->cooler = HardWareDB::Coolers[0];
    // The empty computer at index 0 proves that Initialize goes by the index, and it serves as the
    // view without parts further down.
    std::vector<std::shared_ptr<PC>> computers = {std::make_shared<PC>(), pc};
    // The hook is static and this lambda refers to a local list, so it must be cleared before the
    // test returns.
    OverviewController::computersInUse = [&] { return &computers; };
    auto* panel = PrefabsController::GetUI("OverviewPanel")->GetComponent<OverviewController>();
    panel->Initialize(1);
    EXPECT_EQ(panel->ActivePC, pc);
    panel->ShowItems();
    std::vector<std::string> expected;
    // The order is case, board, processors, memory, video cards, hard drives, solid-state drives,
    // power supply, cooler: 1 + 1 + 2 + 4 + 1 + 1 + 1 + 1 + 1 = 13 tiles.
    for (const std::shared_ptr<Item>& p : std::vector<std::shared_ptr<Item>>{
             pc->pcCase, pc->motherBoard, pc->CPUs[0], pc->CPUs[1], pc->RAMs[0], pc->RAMs[1],
             pc->RAMs[2], pc->RAMs[3], pc->videoCards[0], pc->HDDs[0], pc->SSDs[0], pc->powerSupply,
             pc->cooler})
        expected.push_back(p->ShortName());
    EXPECT_EQ(TileNames(panel), expected);
    // A computer still being built shows what it has, and nothing is left of the first showing.
    pc->pcCase = nullptr;
    pc->motherBoard = nullptr;
    pc->powerSupply = nullptr;
    pc->cooler = nullptr;
    // No new Initialize is needed, because the panel holds the same computer object that was just
    // edited.
    panel->ShowItems();
    Frames(1);
    // Four of the 13 parts are gone, which leaves 2 + 4 + 1 + 1 + 1 = 9. Tiles left from the first
    // showing would push the count above that.
    EXPECT_EQ(TileNames(panel).size(), 9u);
    panel->Initialize(0);
    panel->ShowItems();
    Frames(1);
    EXPECT_TRUE(TileNames(panel).empty());
    // Reached even after a failed check, since this test uses EXPECT throughout; an ASSERT above
    // would return early and leave the hook pointing at a dead list.
    OverviewController::computersInUse = nullptr;
}

TEST_F(OverviewPanelTest, RarityAndListViews) {
    auto* panel = PrefabsController::GetUI("OverviewPanel")->GetComponent<OverviewController>();
    panel->ShowItems(std::vector<Rarity>{Rarity::Rare, Rarity::Exclusive}, [] {});
    std::vector<std::string> expected;
    // The expected names follow catalogue order, so the tiles must not be grouped by the order in
    // which the rarities were asked for.
    for (auto& e : HardWareDB::Items())
        if (e->rarity == Rarity::Rare || e->rarity == Rarity::Exclusive)
            expected.push_back(e->ShortName());
    // With no matching entry the comparison below would hold for an empty panel too.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(TileNames(panel), expected);
    for (rig::Transform* t : panel->Content->transform()->ChildrenView())
        EXPECT_EQ(t->gameObject()->GetComponent<OverviewFlex>()->itemsCount, 1);
    EXPECT_FALSE(Child(panel->gameObject(), "Header/Text")->activeSelf());
    // Closing runs the opener's callback after turning taps back on.
    bool tapsWhenClosed = false;
    // The vector type is spelled out because a bare {} would fit both the rarity and the item
    // overload. The callback records the tap switch at the moment it runs, which shows the order
    // inside Close.
    panel->ShowItems(std::vector<std::shared_ptr<Item>>{},
                     [&] { tapsWhenClosed = RayCastController::RayCastsEnabled; });
    Frames(1);
    EXPECT_TRUE(TileNames(panel).empty());
    EXPECT_FALSE(RayCastController::RayCastsEnabled);
    panel->Close();
    EXPECT_TRUE(tapsWhenClosed);
}

using FilterPanelTest = ViewsTest;

TEST_F(FilterPanelTest, RowsEditTheFilterAndButtonsKeepOneHandler) {
    HWFilter::GenerateHWFilters();
    rig::GameObject* go =
        rig::GameObject::Instantiate(Load("Prefabs/HWFiltersPanel"), canvas->transform());
    auto* panel = go->GetComponent<HWFiltersController>();
    int submits = 0;
    std::shared_ptr<HWFilter> got;
    HWFiltersController::Submit submit = [&](std::shared_ptr<HWFilter> f) {
        ++submits;
        got = f;
    };
    panel->Initialize(HWCategory::PS, submit);
    const auto& keys = HWFilter::KeysOf(HWCategory::PS);
    // Rows are matched to keys by position from here on, so a wrong row count ends the test.
    ASSERT_EQ(panel->FilterPanel->transform()->childCount(), int(keys.size()));
    // Looks the dropdown up afresh on each call, as child 1 of the row. A pointer kept across
    // Reset could refer to a row that has been replaced.
    auto dropdown = [&](int row) {
        return panel->FilterPanel->transform()
            ->GetChild(row)
            ->GetChild(1)
            ->gameObject()
            ->GetComponent<rig::Dropdown>();
    };
    for (int i = 0; i < int(keys.size()); ++i) {
        EXPECT_EQ(dropdown(i)->options.front().text, "ALL");
        EXPECT_EQ(dropdown(i)->value(), 0);
    }
    std::string key = keys[0];
    // Entry 0 is ALL, so entry 1 is the first real choice.
    std::string option = dropdown(0)->options[1].text;
    dropdown(0)->SetValue(1);
    EXPECT_EQ(panel->activeFilters->GetFilterByKey(key).value, option);
    // Going back to ALL must take the option chosen just before out of the filter again.
    dropdown(0)->SetValue(0);
    EXPECT_EQ(panel->activeFilters->GetFilterByKey(key).value, "");
    // Repeated resets would show rows piling up: the count has to equal the number of keys still,
    // not a multiple of it. The frame after them gives removed rows time to go.
    for (int i = 0; i < 3; ++i) panel->Reset->onClick.Invoke();
    Frames(1);
    EXPECT_EQ(panel->FilterPanel->transform()->childCount(), int(keys.size()));
    dropdown(0)->SetValue(1);
    panel->ApplyButton->onClick.Invoke();
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(got, panel->activeFilters);  // the panel's own filter, not a copy
    EXPECT_EQ(got->GetFilterByKey(key).value, option);
    EXPECT_FALSE(panel->Filters->activeSelf());
    // Close without Apply hands nothing over.
    panel->Filters->SetActive(true);
    // Apply has already hidden the filters, so they were shown again by hand; that they are hidden
    // afterwards is then the work of this button.
    panel->CloseButton->onClick.Invoke();
    EXPECT_EQ(submits, 1);
    EXPECT_FALSE(panel->Filters->activeSelf());
}
