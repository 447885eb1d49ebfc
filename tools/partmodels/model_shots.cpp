// rigsmith_model_shots: renders the part models into PNGs, to look at them, and the
// part icons of the catalogue.
//
//   rigsmith_model_shots OUT_DIR [SHEET...]
//   rigsmith_model_shots --icons     writes assets/Sprites/Inventory/HWIcons/...
//
// Each sheet is one picture: every model of a kind in a row, lit, on a plain background
// (cases, boards, cpus, coolers, memory, cards, hdds, ssds, supplies, paste), or a case
// with a part in every kind of slot, placed by the anchors of the case and the board
// (built, built_full, built_small, built_quantum). Without names, every sheet is drawn.
// With no display it renders offscreen.
//
// --icons draws, for every hardware entry of the catalogue, its model at the icon path its
// record asks for (folder/<iconIndex>_<maker>), 128x128 on a transparent background.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Png.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Templates.h"
#include "engine/sdl/Window.h"
#include "game/catalogue/HardWareDB.h"
#include "game/setup/GameSetup.h"

// Mesa's software driver leaves a few small allocations behind when it unloads.
extern "C" const char* __lsan_default_options() {
    // LeakSanitizer reads this string at startup. It turns leak reports off for the whole process,
    // so leaks made by the tool itself go unreported too.
    return "detect_leaks=0";
}

namespace {

using rig::GameObject;
using rig::Transform;

// Starts inside out, so the first Add sets both corners. With nothing added the centre is zero but
// the size is -2e9 on each axis, so the size means something only after an Add.
struct Box {
    glm::vec3 lo{1e9f}, hi{-1e9f};
    void Add(glm::vec3 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    glm::vec3 centre() const { return (lo + hi) * 0.5f; }
    glm::vec3 size() const { return hi - lo; }
};

// Puts the eight corners of a cube from -0.5 to 0.5 through each renderer's world matrix. The
// result is right for meshes that fill that unit cube, and for a turned part it is the larger box
// aligned to the world axes.
Box BoundsOf(GameObject* go) {
    Box b;
    for (auto* r : go->GetComponentsInChildren<rig::MeshRenderer>()) {
        glm::mat4 m = r->transform()->localToWorldMatrix();
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) b.Add(glm::vec3(m * glm::vec4(x, y, z, 1)));
    }
    return b;
}

GameObject* Spawn(const std::string& path, Transform* parent) {
    GameObject* tpl = rig::Resources::Load<GameObject>(path);
    if (!tpl) {
        std::fprintf(stderr, "model_shots: no template %s\n", path.c_str());
        return nullptr;
    }
    return GameObject::Instantiate(tpl, parent);
}

// Puts a copy of a part template where an anchor of `holder` says.
GameObject* Mount(GameObject* holder, const std::string& anchor, const std::string& path) {
    // A null holder passes through quietly. Built relies on this: when the board fails to mount,
    // that is reported once and the parts meant for it are skipped.
    if (!holder) return nullptr;
    Transform* a = holder->transform()->Find("Anchors/" + anchor);
    if (!a) {
        std::fprintf(stderr, "model_shots: %s has no anchor %s\n", holder->name().c_str(),
                     anchor.c_str());
        return nullptr;
    }
    GameObject* part = Spawn(path, holder->transform());
    if (!part) return nullptr;
    // The part hangs under the holder, not under the anchor, so the anchor's local pose is copied.
    // The two coincide as long as the Anchors node itself has no offset, turn or scale.
    part->transform()->SetLocalPosition(a->localPosition());
    part->transform()->SetLocalRotation(a->localRotation());
    part->transform()->SetLocalScale(a->localScale());
    return part;
}

struct Sheet {
    std::string name;
    glm::vec3 view;  // from the models toward the camera
    // Fills an empty stage with models as its direct children; Sheets counts those children to
    // decide whether to lay out a row.
    std::function<void(Transform*)> build;
};

// Loads templates 0 to count - 1 of a folder. They all start where their templates put them, and
// Sheets spreads them out later. The captures are copies because the function outlives this call.
std::function<void(Transform*)> Row(std::string folder, int count) {
    return [folder, count](Transform* stage) {
        for (int i = 0; i < count; ++i) Spawn(folder + std::to_string(i), stage);
    };
}

// Assembles one computer: board, supply and drives go on anchors of the case; processor, cooler,
// memory and cards on anchors of the board. Built(2, 1, 0, 1, 1, 4, 2, 2, 3, 2, 0) is case 2,
// board 1, cpu 0, cooler 1, four sticks of RAM 1, two of card 2, three HDDs, two SSDs and supply
// 0.
std::function<void(Transform*)> Built(int caseIndex, int board, int cpu, int cooler, int ram,
                                      int rams, int card, int cards, int hdds, int ssds, int ps) {
    return [=](Transform* stage) {
        GameObject* pc = Spawn("Prefabs/BodyTypes/" + std::to_string(caseIndex), stage);
        if (!pc) return;
        pc->transform()->SetLocalPosition({0, 0, 0});
        GameObject* mb = Mount(pc, "MB", "Prefabs/HWProducts/MB/" + std::to_string(board));
        Mount(mb, "CPU0", "Prefabs/HWProducts/CPU/" + std::to_string(cpu));
        Mount(mb, "COOLER0", "Prefabs/HWProducts/COOL/" + std::to_string(cooler));
        for (int k = 0; k < rams; ++k)
            Mount(mb, "RAM" + std::to_string(k), "Prefabs/HWProducts/RAM/" + std::to_string(ram));
        for (int k = 0; k < cards; ++k)
            Mount(mb, "VC" + std::to_string(k), "Prefabs/HWProducts/VC/" + std::to_string(card));
        // Drives alternate between templates 0 and 1, so three HDDs are 0, 1, 0.
        for (int k = 0; k < hdds; ++k)
            Mount(pc, "HDD" + std::to_string(k), "Prefabs/HWProducts/HDD/" + std::to_string(k % 2));
        for (int k = 0; k < ssds; ++k)
            Mount(pc, "SSD" + std::to_string(k), "Prefabs/HWProducts/SSD/" + std::to_string(k % 2));
        Mount(pc, "PS0", "Prefabs/HWProducts/PS/" + std::to_string(ps));
        // Setting SHOTS_NO_COVER to any value, even an empty one, hides the case's Cup child so
        // that the parts inside can be seen.
        if (Transform* cup = pc->transform()->Find("Cup"); cup && std::getenv("SHOTS_NO_COVER"))
            cup->gameObject()->SetActive(false);
    };
}

// Aims a camera (and two lights) at everything under `stage`, seen from `view`.
void Aim(GameObject* stage, glm::vec3 view, float aspect, rig::Color background, float fill) {
    view = glm::normalize(view);
    // The view must not be straight up or down: the cross product would be zero and could not be
    // normalized.
    glm::vec3 right = glm::normalize(glm::cross(view, glm::vec3(0, 1, 0)));
    Box all = BoundsOf(stage);
    glm::vec3 centre = all.centre();
    float radius = glm::length(all.size()) * 0.5f;
    GameObject* cam = GameObject::Create("Main Camera", stage->transform());
    cam->SetTag("MainCamera");
    auto* c = cam->AddComponent<rig::Camera>();
    c->SetFieldOfView(30);
    c->SetBackgroundColor(background);
    glm::vec3 up = glm::normalize(glm::cross(right, view));
    glm::vec3 half = all.size() * 0.5f;
    // The width of an axis-aligned box along a direction is the sum of its sides weighted by that
    // direction's absolute components. A 2 x 1 x 1 box along (0.6, 0, -0.8) spans 1.2 + 0.8 = 2.
    float spanX = 2 * glm::dot(glm::abs(right), half);
    float spanY = 2 * glm::dot(glm::abs(up), half);
    // Half of the 30 degree field of view set above; change both together. The angle is vertical,
    // and the aspect widens it to the horizontal one.
    float tanV = std::tan(glm::radians(15.0f)), tanH = tanV * aspect;
    float depth = 2 * glm::dot(glm::abs(view), half);
    // Takes the larger of the distances needed for width and height, then adds half the depth so
    // that the front of the box fits too, not just its middle. With spans and depth of 1, aspect 1
    // and fill 0.9, that is 0.5 / (0.268 * 0.9) + 0.5, about 2.57.
    float dist =
        std::max(spanX * 0.5f / (tanH * fill), spanY * 0.5f / (tanV * fill)) + depth * 0.5f;
    // The clip planes scale with the distance, so a small part and a whole case both fit between
    // them.
    c->SetNearClipPlane(std::max(0.01f, dist * 0.02f));
    c->SetFarClipPlane(dist * 4 + radius * 4);
    cam->transform()->SetPosition(centre + view * dist);
    cam->transform()->LookAt(centre);

    // A key light from above, beside the camera, and a softer fill from the other side.
    GameObject* key = GameObject::Create("Key Light", stage->transform());
    key->transform()->SetPosition(centre);
    // LookAt takes a point, so the wanted direction is added to the centre, where the light itself
    // stands.
    key->transform()->LookAt(centre + (-view + glm::vec3(0, -1.3f, 0) + right * 0.5f));
    key->AddComponent<rig::Light>()->SetIntensity(0.9f);
    GameObject* fillLight = GameObject::Create("Fill Light", stage->transform());
    fillLight->transform()->SetPosition(centre);
    fillLight->transform()->LookAt(centre + (-view * 0.5f + glm::vec3(0, -0.3f, 0) - right));
    fillLight->AddComponent<rig::Light>()->SetIntensity(0.45f);
}

// The view of each icon folder.
glm::vec3 IconView(const std::string& folder) {
    // The names are the folders of the icon paths. Each view repeats the one its kind has in the
    // table of Sheets, so a changed angle belongs in both places.
    if (folder == "CASE") return {1.0f, 0.55f, 0.75f};
    if (folder == "MB") return {1.0f, 0.35f, 0.25f};
    if (folder == "CPU") return {0.25f, 1.0f, 0.6f};
    if (folder == "Cooler") return {0.55f, 0.7f, 1.0f};
    if (folder == "RAM") return {0.3f, 0.45f, 1.0f};
    if (folder == "GPU") return {0.3f, 0.45f, -1.0f};
    if (folder == "PS") return {0.6f, 0.9f, -0.8f};
    if (folder == "HDD" || folder == "SSD") return {0.35f, 1.0f, -0.7f};
    return {0.3f, 0.8f, 0.7f};
}

// Ticks every frame but does not present the last one, so the callers can read that picture back
// before the buffers swap.
void Frame(rig::World& world, rig::Window& window, int frames) {
    for (int i = 0; i < frames; ++i) {
        window.PumpEvents(&world);
        world.Tick(1.0f / 60.0f);
        if (i + 1 < frames) window.Present();
    }
}

}  // namespace

// Returns 0 once at least one sheet is written, and 1 when a picture cannot be saved or no wanted
// name matches. An unknown name next to a known one is passed over without a message.
int Sheets(rig::World& world, rig::Window& window, const std::string& out,
           const std::vector<std::string>& wanted) {
    const std::string P = "Prefabs/HWProducts/";
    std::vector<Sheet> sheets = {
        {"cases", {1.0f, 0.55f, 0.75f}, Row("Prefabs/BodyTypes/", 6)},
        {"boards", {1.0f, 0.35f, 0.25f}, Row(P + "MB/", 5)},
        {"cpus", {0.25f, 1.0f, 0.6f}, Row(P + "CPU/", 4)},
        {"coolers", {0.55f, 0.7f, 1.0f}, Row(P + "COOL/", 5)},
        {"memory", {0.3f, 0.45f, 1.0f}, Row(P + "RAM/", 4)},
        {"cards", {0.3f, 0.45f, -1.0f}, Row(P + "VC/", 5)},
        {"hdds", {0.35f, 1.0f, -0.7f}, Row(P + "HDD/", 2)},
        {"ssds", {0.35f, 1.0f, -0.7f}, Row(P + "SSD/", 3)},
        {"supplies", {0.6f, 0.9f, -0.8f}, Row(P + "PS/", 3)},
        {"paste", {0.3f, 0.8f, 0.7f}, Row(P + "TG/", 1)},
        {"built", {1.0f, 0.45f, 0.55f}, Built(2, 1, 0, 1, 1, 4, 2, 2, 3, 2, 0)},
        {"built_full", {1.0f, 0.45f, 0.55f}, Built(3, 3, 2, 3, 2, 8, 3, 2, 4, 4, 0)},
        {"built_small", {1.0f, 0.45f, 0.55f}, Built(0, 2, 0, 0, 0, 2, 0, 1, 1, 1, 1)},
        {"built_quantum", {1.0f, 0.45f, 0.55f}, Built(5, 4, 3, 4, 3, 8, 4, 4, 2, 2, 2)},
    };

    int written = 0;
    for (const Sheet& sheet : sheets) {
        // Sheets come out in the order of the table, whatever the order of the names asked for.
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), sheet.name) == wanted.end())
            continue;
        GameObject* stage = GameObject::Create("Stage");
        sheet.build(stage->transform());

        // Line the models up across the view, then aim the camera at the row.
        glm::vec3 view = glm::normalize(sheet.view);
        // The same sideways axis that Aim works out, so the row runs straight across the picture.
        glm::vec3 right = glm::normalize(glm::cross(view, glm::vec3(0, 1, 0)));
        float cursor = 0;
        // Taken before Aim adds the camera and lights to the stage, so only models are lined up.
        std::vector<Transform*> models = stage->transform()->Children();
        const bool row = models.size() > 1;
        for (Transform* m : models) {
            Box b = BoundsOf(m->gameObject());
            glm::vec3 half = b.size() * 0.5f;
            float extent = 2 * glm::dot(glm::abs(right), half);
            glm::vec3 at = right * (cursor + extent * 0.5f);
            // Moves the centre of the model's bounds, not its pivot, onto the row, so templates
            // with odd pivots still line up. A lone model stays where it is.
            if (row) m->SetPosition(m->position() + at - b.centre());
            // The gap is a quarter of the model's width, but at least 0.075. Widths 1 and 0.2 give
            // centres at 0.5 and 1.35, and leave the cursor at 1.525.
            cursor += extent + 0.25f * std::max(extent, 0.3f);
        }
        // The aspect must match the window size that main opens for sheets.
        Aim(stage, view, 1280.0f / 720.0f, rig::Color(0.80f, 0.83f, 0.87f), 0.93f);

        Frame(world, window, 3);
        std::string file = out + "/" + sheet.name + ".png";
        if (!window.SaveScreenshot(file)) {
            std::fprintf(stderr, "model_shots: could not write %s\n", file.c_str());
            return 1;
        }
        std::printf("model_shots: wrote %s\n", file.c_str());
        ++written;
        // Removes the models, camera and lights at once, so the next sheet starts with an empty
        // world.
        GameObject::DestroyImmediate(stage);
    }
    return written > 0 ? 0 : 1;
}

// Every hardware entry's icon: the record names the path, the model is its template.
int Icons(rig::World& world, rig::Window& window) {
    using namespace Caseworks::Data;
    if (!LoadShippedHardWareDB()) {
        std::fprintf(stderr, "model_shots: the catalogue did not load\n");
        return 1;
    }
    std::string asked;
    // This loader only notes the path it is asked for and yields no sprite. Calling IconSprite on
    // a record thus reveals its icon path, even when the picture does not exist yet.
    rig::Resources::RegisterLoader<rig::Sprite>([&](const std::string& path) {
        asked = path;
        return static_cast<rig::Sprite*>(nullptr);
    });
    struct Icon {
        std::string path;
        GameObject* model;
    };
    std::vector<Icon> todo;
    // Generic because each catalogue list holds its own type of entry.
    auto add = [&](const auto& list) {
        for (const auto& e : list) {
            asked.clear();
            e->IconSprite();
            // Entries can share an icon path; the first one supplies the model and later ones are
            // dropped. An entry that asked for no path is skipped as well.
            bool seen = std::any_of(todo.begin(), todo.end(),
                                    [&](const Icon& i) { return i.path == asked; });
            if (!asked.empty() && !seen) todo.push_back({asked, e->GetPrefabGameobject()});
        }
    };
    add(HardWareDB::PCCases);
    add(HardWareDB::motherBoards);
    add(HardWareDB::cpus);
    add(HardWareDB::videoCards);
    add(HardWareDB::RAMs);
    add(HardWareDB::HDDs);
    add(HardWareDB::SSDs);
    add(HardWareDB::PowerSupplys);
    add(HardWareDB::Coolers);
    // The paste has no model of its own in the records; its picture is the tube.
    GameObject* tube = rig::Resources::Load<GameObject>("Prefabs/HWProducts/TG/0");
    for (const auto& e : HardWareDB::ThermalGreases) {
        asked.clear();
        e->IconSprite();
        bool seen =
            std::any_of(todo.begin(), todo.end(), [&](const Icon& i) { return i.path == asked; });
        if (!asked.empty() && !seen) todo.push_back({asked, tube});
    }

    // Must stay equal to the 255, 0, 255 test in the pixel loop below, or the background will not
    // be recognised.
    const rig::Color key(1, 0, 1);  // the background, made transparent
    int written = 0;
    for (const Icon& icon : todo) {
        // One missing model ends the whole run with an error; icons written before it stay on
        // disk.
        if (!icon.model) {
            std::fprintf(stderr, "model_shots: no model for %s\n", icon.path.c_str());
            return 1;
        }
        // Cuts off the fixed prefix by length, without comparing it, so every icon path must begin
        // with it. What remains up to the next slash picks the view: "CPU/0_x" gives "CPU".
        std::string folder = icon.path.substr(std::string("Sprites/Inventory/HWIcons/").size());
        folder = folder.substr(0, folder.find('/'));
        GameObject* stage = GameObject::Create("Stage");
        GameObject::Instantiate(icon.model, stage->transform());
        Aim(stage, IconView(folder), 1.0f, key, 0.9f);
        Frame(world, window, 3);
        // The window is 256 x 256 for icons, so halving it below gives 128 x 128.
        auto shot = window.renderer().ReadScreen();
        // Two by two pixels make one: smooth edges, and the background's share is the
        // pixel's transparency.
        rig::Texture pic(shot->width() / 2, shot->height() / 2);
        const auto& px = shot->pixels();
        auto& dst = pic.pixels();
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x) {
                int sum[3] = {0, 0, 0}, solid = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        // Pixels are stored row by row, four bytes each.
                        size_t i = (size_t(2 * y + dy) * shot->width() + size_t(2 * x + dx)) * 4;
                        if (px[i] == 255 && px[i + 1] == 0 && px[i + 2] == 255) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += px[i + c];
                        ++solid;
                    }
                size_t o = (size_t(y) * pic.width() + size_t(x)) * 4;
                // Averages only the pixels the model covers, so the background colour does not
                // tint the edges. A block with no model pixel becomes black, which also avoids
                // dividing by zero.
                for (int c = 0; c < 3; ++c) dst[o + c] = uint8_t(solid ? sum[c] / solid : 0);
                // Zero to four covered pixels give an alpha of 0, 63, 127, 191 or 255.
                dst[o + 3] = uint8_t(solid * 255 / 4);
            }
        std::string file = rig::Resources::Root() + "/" + icon.path + ".png";
        // The icon's folder may not exist yet, and writing the file would not create it.
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        if (!rig::Png::Write(file, pic)) {
            std::fprintf(stderr, "model_shots: could not write %s\n", file.c_str());
            return 1;
        }
        ++written;
        GameObject::DestroyImmediate(stage);
    }
    std::printf("model_shots: wrote %d icons\n", written);
    return 0;
}

// Exit codes: 0 for success, 1 when drawing or saving failed, 2 for missing arguments, 3 when no
// window could be opened.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: rigsmith_model_shots OUT_DIR [SHEET...] | --icons\n");
        return 2;
    }
    // Recognised only as the first argument; names after it have no effect.
    const bool icons = std::string(argv[1]) == "--icons";
    std::string out = argv[1];
    std::vector<std::string> wanted(argv + 2, argv + argc);
    // These variables must be set before the window opens, since SDL reads them when it starts.
    // The final 0 keeps a value the user has already set.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    rig::World world;
    // Component types have to be registered before the first template is loaded.
    GameSetup::Register();
    std::string error;
    // Icons are drawn at twice their final size, for the two by two averaging in Icons.
    const int width = icons ? 256 : 1280, height = icons ? 256 : 720;
    auto window = rig::Window::Open({"model shots", width, height, true, false}, &error);
    if (!window) {
        std::fprintf(stderr, "model_shots: no window: %s\n", error.c_str());
        return 3;
    }
    rig::Graphics::SetRenderer(window->sharedRenderer());
    rig::Graphics::Install(world);
    int result = icons ? Icons(world, *window) : Sheets(world, *window, out, wanted);
    // Graphics lets go of the renderer while the window still exists; the window is destroyed when
    // main returns.
    rig::Graphics::SetRenderer(nullptr);
    return result;
}
