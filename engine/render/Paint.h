#pragma once
// Paint layers: a texture painted over an object's mesh (through the mesh's texture
// coordinates), drawn with a brush at a ray hit, and stored under a key so it survives
// restarts. Layers are PNG files in <persistentDataPath>/PaintLayers/<key>.png.
// Keys name files, so only letters, digits, '-' and '_' (1 to 64 of them) are accepted;
// anything else is refused with an error line and nothing is read, written or deleted.

#include <memory>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Texture.h"
#include "engine/render/Physics.h"

namespace rig {

struct Brush {
    Color color = Color::black();
    float radius = 15.0f;  // in layer pixels
};

class PaintableTexture : public Behaviour {
public:
    static constexpr const char* kTypeName = "PaintableTexture";
    explicit PaintableTexture(int width = 256, int height = 256);
    PaintableTexture(const PaintableTexture& o);  // a copy paints on its own layer

    // Every active, enabled paint layer in the loaded scenes.
    static std::vector<PaintableTexture*> AllActive();

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // The key the layer was last loaded from or saved under ("" for a new layer).
    const std::string& layerName() const { return texture_->name(); }

    // Replaces the layer with the one stored under key. With nothing stored the layer
    // becomes empty and takes the key's name; returns whether a stored layer was found.
    bool Load(const std::string& key);
    // Stores the layer under key (and names the layer after it).
    bool Save(const std::string& key);
    // Makes every pixel transparent.
    void Clear();
    // Deletes what is stored under the layer's current name; the layer stays as it is.
    bool DeleteStored();

    // Paints a disc where the hit lies on this object's mesh. False when the hit is not
    // on this object or its mesh has no texture coordinates there.
    bool Paint(const RaycastHit& hit, const Brush& brush);
    // Paints a disc at a texture coordinate (0..1, v up).
    void PaintAt(glm::vec2 uv, const Brush& brush);

    // A layer size from assets takes effect when the object wakes.
    void Awake() override;
    template <class V>
    void Fields(V& v) {
        v("width", width_);
        v("height", height_);
    }

    static bool IsValidKey(const std::string& key);
    static std::string StoredPath(const std::string& key);
    static bool IsStored(const std::string& key);

private:
    std::shared_ptr<Texture> texture_;
    int width_ = 256;
    int height_ = 256;
};

}  // namespace rig
