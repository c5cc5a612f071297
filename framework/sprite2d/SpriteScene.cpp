/*
 * Loads a scene file and its sprite list into an array of layers, then steps and draws them in
 * array order, either one by one or as batches of neighbours with the same texture and blend mode.
 * init has to come first, because load does nothing without a resource manager. Layer names lead
 * through layerIndex to array positions, and batches hold ranges of those positions, so layers,
 * index and batches are all dropped together by unload. Playing by name reaches every layer, and a
 * layer that ends may call back into it for its follow-up.
 */
#include "framework/sprite2d/SpriteScene.h"

#include "framework/core/ResourceManager.h"
#include "framework/sprite2d/Draw2D.h"
#include "framework/sprite2d/SpriteBatch.h"
#include "framework/sprite2d/SpriteLayer.h"
#include "framework/sprite2d/SpriteList.h"
#include "framework/texture/Sprite.h"
#include "platform/Device3D.h"
#include "platform/DeviceTexture.h"
#include "platform/EngineHeap.h"
#include "platform/FileStream.h"
#include "platform/StringUtil.h"

namespace {

// 16-bit indices reach 65536 vertices: four per layer.
constexpr std::int32_t kMaxBatchLayers = 16384;

// The list name: the file name with its extension (from the last '.') replaced by ".txt".
// False when it does not fit.
bool makeListName(const char* fileName, char (&out)[SpriteScene::kListNameBytes]) {
    const std::size_t length = StringUtil::length(fileName);
    if (length == 0 || length >= sizeof out) return false;
    StringUtil::format(out, sizeof out, "%s", fileName);
    // "menu.dat" becomes "menu.txt"; a name without a dot just gets the suffix.
    if (char* dot = StringUtil::findLast(out, '.')) *dot = '\0';
    const std::size_t stem = StringUtil::length(out);
    // Four written characters mean the suffix fitted whole.
    return StringUtil::format(out + stem, sizeof out - stem, ".txt") == 4;
}

}  // namespace

SpriteScene::~SpriteScene() { SpriteScene::unload(); }

void SpriteScene::init(ResourceManager* resources) {
    m_resources = resources;
    rebuild2DProjection();
}

void SpriteScene::load(const char* fileName, bool batch) {
    unload();
    if (m_resources == nullptr || !layerIndex.usable()) return;
    if (!makeListName(fileName, m_listName)) {
        m_listName[0] = '\0';
        return;
    }
    // The list is loaded before the layers, since each layer looks up its base sprite while it is
    // read.
    if (!SpriteList::load(m_listName, m_resources)) {
        // With the name cleared and m_listLoaded still false, a later unload will not release this
        // list a second time.
        m_listName[0] = '\0';
        return;
    }
    // Set before the scene file is opened, so that every failure from here on also releases the
    // list.
    m_listLoaded = true;
    FileStream* stream = FileStream::open(fileName, "rb", kSourceAny);
    bool ok = stream != nullptr;
    if (ok) {
        SpriteFileReader reader(stream);
        ok = readLayers(reader);
        FileStream::close(stream);
    }
    if (ok) {
        play("INTRO", true);
        // A layer without "INTRO" has nothing to play until the game plays something else.
        for (std::int32_t i = 0; i < m_layerCount; ++i)
            if (m_layers[i].currentAnimation() == nullptr) m_layers[i].playing = 0;
        m_batching = batch ? 1 : 0;
        if (batch) ok = buildBatches();
    }
    // A scene is whole or empty: a missing or damaged file also gives its list back.
    if (!ok) unload();
}

bool SpriteScene::readLayers(SpriteFileReader& reader) {
    std::int32_t version = 0;
    std::int32_t count = 0;
    if (!reader.readI32(version) || !reader.readI32(count)) return false;
    const std::int64_t recordBytes = SpriteLayer::kMinFileBytes + (version >= 9 ? 4 : 0);
    // Checked before the array is allocated: five layers of version 9 need at least 5 x 86 = 430
    // bytes.
    if (!reader.canHold(count, recordBytes)) return false;
    if (count == 0) return true;
    m_layers = heapNewArray<SpriteLayer>(static_cast<std::size_t>(count));
    if (m_layers == nullptr) return false;
    // On a later failure the half-read array stays attached, and load frees it through unload.
    m_layerCount = count;
    for (std::int32_t i = 0; i < count; ++i) {
        SpriteLayer& layer = m_layers[i];
        if (!layer.init(this, m_resources) || !layer.read(reader, version)) return false;
        // A repeated layer name keeps finding the first layer of that name.
        if (!layerIndex.find(StringKey(layer.name())).atEnd()) continue;
        bool stored = false;
        // The map stores the position, not a pointer. A later layer with the same name can be
        // reached by index only.
        layerIndex.insert(StringKey(layer.name()), i, &stored);
        if (!stored) return false;
    }
    return true;
}

void SpriteScene::destroyLayers() {
    if (m_layers == nullptr) return;
    heapDeleteArray(m_layers);
    m_layers = nullptr;
    m_layerCount = 0;
}

void SpriteScene::unload() {
    // The layers go before the list is released, because they keep plain pointers to sprites that
    // the manager holds.
    destroyLayers();
    layerIndex.clear();
    if (m_listLoaded) SpriteList::unload(m_listName, m_resources);
    m_listLoaded = false;
    m_listName[0] = '\0';
    animationName[0] = '\0';
    lastDrawn = 0;
    destroyBatches();
    m_batching = 0;
}

void SpriteScene::destroyBatches() {
    heapDeleteArray(m_batches);
    m_batches = nullptr;
    m_batchCount = 0;
}

bool SpriteScene::buildBatches() {
    destroyBatches();
    if (m_layerCount == 0) return true;
    // First count the runs, then build each.
    auto startsRun = [this](std::int32_t i, std::int32_t runStart) {
        // A run ends where the texture or blend mode changes, or at the index limit. Only
        // neighbours are joined, so the drawing order is kept: textures one, one, two, one make
        // three runs.
        if (i == 0) return true;
        if (i - runStart >= kMaxBatchLayers) return true;
        const SpriteLayer& previous = m_layers[i - 1];
        const SpriteLayer& layer = m_layers[i];
        return spriteTexture(layer.sprite()) != spriteTexture(previous.sprite()) ||
               layer.blendMode() != previous.blendMode();
    };
    // start follows the current run here just as in the second pass. Both passes must split alike,
    // or the second would build more batches than were allocated.
    std::int32_t runs = 0;
    for (std::int32_t i = 0, start = 0; i < m_layerCount; ++i)
        if (startsRun(i, start)) {
            ++runs;
            start = i;
        }
    m_batches = heapNewArray<SpriteBatch>(static_cast<std::size_t>(runs));
    if (m_batches == nullptr) return false;
    m_batchCount = runs;
    std::int32_t b = 0;
    for (std::int32_t start = 0; start < m_layerCount; ++b) {
        std::int32_t end = start + 1;
        while (end < m_layerCount && !startsRun(end, start)) ++end;
        // All layers of the run share these two values, so the first one stands for them.
        const SpriteLayer& first = m_layers[start];
        if (!m_batches[b].build(start, end, first.blendMode(), spriteTexture(first.sprite()))) return false;
        start = end;
    }
    return true;
}

SpriteLayer* SpriteScene::layerAt(std::int32_t index) const {
    if (m_layers == nullptr || index < 0 || index >= m_layerCount) return nullptr;
    return &m_layers[index];
}

const SpriteBatch* SpriteScene::batchAt(std::int32_t index) const {
    if (m_batches == nullptr || index < 0 || index >= m_batchCount) return nullptr;
    return &m_batches[index];
}

bool SpriteScene::play(const char* name, bool force) {
    if (name == nullptr) return false;
    bool started = false;
    for (std::int32_t i = 0; i < m_layerCount; ++i)
        if (m_layers[i].play(name, force)) started = true;
    // The name is recorded only when a layer really started. The pointer test covers a caller that
    // passes animationName itself, which would be formatted onto itself.
    if (started && name != animationName) StringUtil::format(animationName, sizeof animationName, "%s", name);
    return started;
}

SpriteLayer* SpriteScene::findLayer(const char* name) const {
    if (name == nullptr) return nullptr;
    const auto it = layerIndex.find(StringKey(name));
    if (it.atEnd()) return nullptr;
    return layerAt(it.value());
}

bool SpriteScene::isAnimating() const {
    // Hidden layers are left out because tick does not advance them; a hidden one that is playing
    // would keep this true without end.
    for (std::int32_t i = 0; i < m_layerCount; ++i)
        if (m_layers[i].visible != 0 && m_layers[i].playing != 0) return true;
    return false;
}

void SpriteScene::seekAll(Fixed time) {
    for (std::int32_t i = 0; i < m_layerCount; ++i) m_layers[i].seek(time);
}

void SpriteScene::shiftKeysY(Fixed offset, const char* name) {
    for (std::int32_t i = 0; i < m_layerCount; ++i) m_layers[i].shiftKeysY(offset, name);
}

void SpriteScene::restartAll() {
    // Written here because restart plays on each layer directly and so bypasses the scene's play.
    // A layer without "INTRO" keeps its animation and its playing flag.
    StringUtil::format(animationName, sizeof animationName, "INTRO");
    for (std::int32_t i = 0; i < m_layerCount; ++i) {
        m_layers[i].visible = 1;
        m_layers[i].restart();
    }
}

void SpriteScene::updateAll() {
    if (enabled == 0 || m_layers == nullptr) return;
    // A layer that ends can start a follow-up on the whole scene in the middle of this loop.
    // Layers after it then take their first step in this same pass, those before it in the next.
    for (std::int32_t i = 0; i < m_layerCount; ++i) m_layers[i].tick();
}

void SpriteScene::drawAll() {
    if (enabled == 0 || m_layers == nullptr) return;
    const bool began = begin2D();
    // Batches hold the layers' states only; trail copies are drawn on the other path.
    if (m_batching != 0)
        drawBatches();
    else
        for (std::int32_t i = 0; i < m_layerCount; ++i) m_layers[i].draw();
    if (began) end2D();
}

void SpriteScene::drawUpTo(const char* layerName) {
    if (enabled == 0 || m_layers == nullptr) return;
    const auto count = static_cast<std::uint32_t>(m_layerCount);
    // A null or unknown name means all layers.
    std::uint32_t target = count;
    if (layerName != nullptr) {
        const auto it = layerIndex.find(StringKey(layerName));
        if (!it.atEnd()) target = static_cast<std::uint32_t>(it.value()) + 1;
    }
    // Drawing resumes where the last call stopped, so the game can put its own drawing between
    // layers. Of 10 layers, naming the one at index 3 draws 0 to 3, and null then draws 4 to 9.
    // The next call starts at 0 again, as does one whose target was already passed.
    if (lastDrawn == count || lastDrawn >= target) lastDrawn = 0;
    const bool began = begin2D();
    for (std::uint32_t i = lastDrawn; i < target && i < count; ++i) m_layers[i].draw();
    if (began) end2D();
    lastDrawn = target;
}

void SpriteScene::drawBatches() {
    Device3D* device = Device3D::current();
    if (device == nullptr) return;
    for (std::int32_t b = 0; b < m_batchCount; ++b) {
        SpriteBatch& batch = m_batches[b];
        batch.drawn = false;
        // One showing layer is enough to draw the batch, so the search stops at the first.
        for (std::int32_t i = batch.firstLayer; i < batch.endLayer && !batch.drawn; ++i) {
            const SpriteKeyframe& s = m_layers[i].state;
            batch.drawn = m_layers[i].visible == 1 && s.alpha.raw != 0 && s.scaleX.raw != 0 && s.scaleY.raw != 0;
        }
    }
    for (std::int32_t b = 0; b < m_batchCount; ++b) {
        SpriteBatch& batch = m_batches[b];
        if (!batch.drawn) continue;
        std::int32_t texW = 0, texH = 0;
        if (batch.texture != nullptr) DeviceTexture::info(batch.texture, texW, texH);
        for (std::int32_t i = batch.firstLayer; i < batch.endLayer; ++i) {
            SpriteLayer& layer = m_layers[i];
            Vec3 corners[4];
            layer.buildQuad(nullptr, corners);
            // The whole batch is drawn with one texture, and coordinates are measured against its
            // size, so the frames of a batched layer need to come from the same image as its base
            // sprite.
            const Sprite* sprite = layer.selectSprite(layer.state.frame);
            Vec2 uv[4];
            spriteTexCoords(sprite, texW, texH, uv);
            std::uint32_t colour = layer.state.colour();
            // Every layer of a drawn batch is submitted; the hidden ones, and a frame without
            // a sprite, go fully transparent.
            if (layer.visible == 0 || sprite == nullptr) colour &= 0x00FFFFFFu;
            // Each layer has a fixed place: in a batch starting at layer 10, layer 12 writes from
            // vertex 8. Hidden layers are written too, or their last visible quad would still be
            // drawn.
            writeQuad(batch.vertices, 4 * (i - batch.firstLayer), corners, uv, colour);
        }
    }
    for (std::int32_t b = 0; b < m_batchCount; ++b) {
        SpriteBatch& batch = m_batches[b];
        if (!batch.drawn) continue;
        const BlendFactors blend = blendFactorsOf(batch.blendMode);
        device->setRenderState(RenderState::kSourceBlend, blend.source);
        device->setRenderState(RenderState::kDestinationBlend, blend.destination);
        device->setTexture(batch.texture);
        device->setVertexBuffer(&batch.vertices);
        device->setIndexBuffer(&batch.indices);
        // Six indices per layer make two triangles, and one call draws the whole run.
        device->draw(kPrimitiveTriangleList, 0, 6 * batch.layerCount());
    }
}
