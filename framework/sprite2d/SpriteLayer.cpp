/*
 * Turns one layer's keyframe animations into a moving, fading quad on the screen. Playing an
 * animation makes it current and seeks to its start; each tick then shifts the time by the scene's
 * speed, and seek turns that time into the drawable state. Drawing sends the live trail copies and
 * then the state through one shared four-vertex buffer, rewritten for each quad. init has to run
 * before read, because read looks up the base sprite in the resource manager that init stores.
 * When an animation stops, control can go back through the scene, which may start a follow-up on
 * this very layer.
 */
#include "framework/sprite2d/SpriteLayer.h"

#include "framework/core/ResourceManager.h"
#include "framework/sprite2d/Draw2D.h"
#include "framework/sprite2d/SpriteAnimation.h"
#include "framework/sprite2d/SpriteScene.h"
#include "framework/texture/Sprite.h"
#include "platform/Device3D.h"
#include "platform/DeviceTexture.h"
#include "platform/EngineHeap.h"
#include "framework/math/FixedMath.h"
#include "platform/StringUtil.h"

namespace {

bool sameName(const char* a, const char* b) { return StringUtil::compare(a, b) == 0; }

// Decides at which end an animation finishes. With neither back-and-forth nor reverse, or with
// both, the last leg runs forward and ends at the last frame; with just one of them it runs
// backward and ends at time 0.
bool exactlyOne(std::int32_t a, std::int32_t b) { return (a != 0) != (b != 0); }

// Turns the corners by -angle about (cx, cy): with y growing downward, a positive angle turns
// the sprite counter-clockwise on the screen.
void turnCorners(Vec3 (&corners)[4], Fixed angle, Fixed cx, Fixed cy) {
    // The angle is negated because the plain rotation formula turns clockwise when y grows
    // downward. A quarter turn of a corner 10 pixels right of the centre puts it 10 pixels above.
    const Fixed cosR = FixedMath::cos(-angle);
    const Fixed sinR = FixedMath::sin(-angle);
    for (Vec3& c : corners) {
        // Both offsets are taken before either coordinate is written, since the new y still needs
        // the old x.
        const Fixed dx = c.x - cx;
        const Fixed dy = c.y - cy;
        c.x = cx + cosR * dx - sinR * dy;
        c.y = cy + sinR * dx + cosR * dy;
    }
}

// A texel edge as a fraction of the texture size, multiplied in 64 bits so that large texels do
// not overflow. Texel 32 of 128 gives 2097152 / 128 = 16384, which is 0.25.
Fixed texCoord(std::int32_t texel, std::int32_t size) {
    if (size <= 0) return Fixed{};
    const std::int64_t scaled = std::int64_t{texel} * 65536 / size;
    if (scaled > 0x10000) return kFixedOne;
    if (scaled < INT32_MIN) return Fixed::fromRaw(INT32_MIN);
    return Fixed::fromRaw(static_cast<std::int32_t>(scaled));
}

}  // namespace

SpriteLayer::~SpriteLayer() {
    // The map holds plain pointers, so the animations are freed before it is cleared.
    for (auto it = m_animations.begin(); !it.atEnd(); it.next()) heapDelete(it.value());
    m_animations.clear();
    m_vertices.release();
}

bool SpriteLayer::init(SpriteScene* scene, ResourceManager* resources) {
    m_scene = scene;
    m_resources = resources;
    if (!m_vertices.allocate(4, kVertexPositions | kVertexColours | kVertexTexture0)) return false;
    // allocate zeroes the arrays, so every z is already 0.
    return m_vertices.upload();
}

bool SpriteLayer::read(SpriteFileReader& reader, std::int32_t version) {
    if (!m_animations.usable()) return false;
    std::int32_t animationCount = 0;
    if (!reader.readName(m_name) || !reader.readName(m_spriteName) || !reader.skip(12)) return false;
    // For an older file m_blendMode keeps its default of 4.
    if (version >= 9 && !reader.readU32(m_blendMode)) return false;
    // The count is held against the rest of the file before the loop, so a damaged one fails here
    // and not after many allocations.
    if (!reader.readI32(animationCount) || !reader.canHold(animationCount, SpriteAnimation::kMinFileBytes))
        return false;
    for (std::int32_t i = 0; i < animationCount; ++i) {
        auto* animation = heapNew<SpriteAnimation>();
        if (animation == nullptr) return false;
        if (!animation->read(reader)) {
            heapDelete(animation);
            return false;
        }
        // A repeated name keeps the first animation of that name.
        if (!m_animations.find(StringKey(animation->name)).atEnd()) {
            heapDelete(animation);
            continue;
        }
        // Until the map reports the animation as stored, it still belongs to this function and
        // must be freed on failure.
        bool stored = false;
        m_animations.insert(StringKey(animation->name), animation, &stored);
        if (!stored) {
            heapDelete(animation);
            return false;
        }
    }
    // spriteFrame and m_sprite have to change together: selectSprite returns m_sprite unchecked
    // when the frame number matches.
    spriteFrame = 0;
    m_sprite = m_resources != nullptr ? dynamic_cast<const Sprite*>(m_resources->find(m_spriteName)) : nullptr;
    // The size is taken from the base sprite only. buildQuad uses it for every frame, so a frame
    // of another size is stretched to it.
    m_spriteWidth = m_sprite != nullptr ? m_sprite->rect().width : 0;
    m_spriteHeight = m_sprite != nullptr ? m_sprite->rect().height : 0;
    return true;
}

SpriteAnimation* SpriteLayer::findAnimation(const char* name) const {
    if (name == nullptr) return nullptr;
    return m_animations.lookup(StringKey(name));
}

const SpriteKeyframe* SpriteLayer::currentKeyframe() const {
    // keyIndex is public and also survives a change of animation, so it is checked against the
    // current keys here.
    if (m_current == nullptr || keyIndex < 0 || keyIndex >= m_current->keyCount) return nullptr;
    return &m_current->keys[keyIndex];
}

Fixed SpriteLayer::speed() const { return m_scene != nullptr ? m_scene->speed : kFixedOne; }

bool SpriteLayer::play(const char* name, bool force) {
    if (name == nullptr) return false;
    // m_animationName already reads "INTRO" before anything was played; the test for a null
    // m_current lets that first unforced play through.
    if (!force && sameName(name, m_animationName) && (m_current == nullptr || m_current->retrigger == 0)) return false;
    SpriteAnimation* animation = findAnimation(name);
    if (animation == nullptr) return false;
    playing = 1;
    m_current = animation;
    // Copying from the animation's own name keeps this correct when the caller passes
    // animationName(), which points into the destination buffer.
    StringUtil::format(m_animationName, sizeof m_animationName, "%s", animation->name);
    if (animation->reverse != 0) {
        backwards = 1;
        // Reverse play starts on the last frame: a length of 30 starts at 29.
        seek(Fixed::fromInt(animation->length) - kFixedOne);
    } else {
        backwards = 0;
        seek(Fixed{});
    }
    return true;
}

void SpriteLayer::restart() {
    // Live trail copies are kept and go on fading; only the wait for the next one starts over.
    trailTimer = Fixed{};
    play("INTRO", true);
}

void SpriteLayer::seek(Fixed t) {
    if (t.raw < 0) return;
    // The time is stored even when there is no animation to show; the other fields then stay as
    // they are.
    state.time = t;
    const SpriteAnimation* animation = m_current;
    if (animation == nullptr || animation->keyCount <= 0) return;
    const SpriteKeyframe* keys = animation->keys;
    const std::int32_t last = animation->keyCount - 1;
    if (last == 0) {
        keyIndex = 0;
        // A single key is copied at time 0 only, the key's own time included. At later times the
        // fields the game wrote into state are left alone.
        if (t.raw == 0) state = keys[0];
        return;
    }
    // The index may come from another animation (play keeps it) or from the game: bring it
    // inside this one's keys before walking from it.
    if (keyIndex < 0) keyIndex = 0;
    if (keyIndex > last) keyIndex = last;
    // The walk starts at the previous index, so a normal tick moves few keys or none. It relies on
    // keys in ascending time order: with keys at 0, 10 and 20, time 12 settles on index 1, and
    // time 10 does too, because a key takes over at its own time.
    if (t.raw == 0) {
        keyIndex = 0;
    } else {
        while (keyIndex > 0 && t < keys[keyIndex].time) --keyIndex;
        while (keyIndex < last && t >= keys[keyIndex + 1].time) ++keyIndex;
    }
    // Past the last key there is no partner: the state holds that key while its time runs on to
    // the animation's length.
    SpriteKeyframe::interpolate(keys[keyIndex], t, keyIndex < last ? &keys[keyIndex + 1] : nullptr, state);
}

void SpriteLayer::jumpToEnd() {
    if (m_current == nullptr) return;
    // For a length of 30, plain play ends at 29 and reverse play at 0.
    if (exactlyOne(m_current->reverse, m_current->backAndForth))
        seek(Fixed{});
    else
        seek(Fixed::fromInt(m_current->length) - kFixedOne);
}

void SpriteLayer::stop() {
    // Cleared before the follow-up starts, because play sets it back to 1 on a layer that has the
    // follow-up.
    playing = 0;
    jumpToEnd();
    const SpriteAnimation* animation = m_current;
    if (animation != nullptr && animation->followUp != 0 && animation->followUpName[0] != '\0' && m_scene != nullptr) {
        // The name is copied first: the follow-up replaces this layer's current animation.
        char followUp[kSpriteNameBytes];
        StringUtil::format(followUp, sizeof followUp, "%s", animation->followUpName);
        // This goes to the whole scene, so other layers with an animation of that name start too.
        m_scene->play(followUp, false);
    }
}

void SpriteLayer::tick() {
    // Runs before the early return, so trails go on fading while the layer is stopped or hidden.
    updateTrails();
    if (playing == 0 || visible == 0) return;
    const SpriteAnimation* animation = m_current;
    if (animation == nullptr || animation->keyCount <= 0) {
        // Nothing to play: without this the layer would count as animating for ever.
        playing = 0;
        return;
    }
    const Fixed s = speed();
    const Fixed t = state.time;
    const Fixed length = Fixed::fromInt(animation->length);
    const bool loop = animation->loop != 0;
    const bool bounce = animation->backAndForth != 0;
    const bool reverse = animation->reverse != 0;
    if (backwards == 0) {
        // At speed 1.0 and length 30, time 28 still steps to 29; at 29 the test fails and the end
        // rules below decide.
        if (t < length - s) {
            seek(t + s);
            return;
        }
        if (loop) {
            if (bounce || reverse) {
                backwards = 1;
                // Turning round keeps the time, so the end frame stays for one more tick before
                // the way back begins.
                seek(t);
            } else {
                seek(Fixed{});
            }
        } else if (exactlyOne(bounce, reverse)) {
            // With one of the two flags set, the backward leg is still to come, so this is not yet
            // the end.
            backwards = 1;
            seek(t);
        } else {
            stop();
            // stop has moved the time and may have started a follow-up here, so the time is read
            // again after it; t would belong to the old animation.
            seek(state.time);
        }
        return;
    }
    // The way down mirrors the way up: at speed 1.0 time 2 steps to 1, and from there the end
    // rules apply.
    if (t > s) {
        seek(t - s);
        return;
    }
    if (loop) {
        if (reverse && !bounce) {
            // A reverse loop without back-and-forth starts over from the end; the other loops turn
            // forward.
            seek(length - s);
        } else {
            backwards = 0;
            seek(t);
        }
    } else if (exactlyOne(bounce, reverse)) {
        stop();
        seek(state.time);
    } else {
        // With both flags set, the backward leg was the first half; the forward leg follows and
        // ends in stop.
        backwards = 0;
        seek(t);
    }
}

void SpriteLayer::updateTrails() {
    const Fixed s = speed();
    SpriteKeyframe* freeCopy = nullptr;
    for (SpriteKeyframe& trail : trails) {
        // Alpha is tested before it is lowered, so a copy that fades out in this tick becomes free
        // in the next. It may drop below 0, which is why drawing asks for alpha above 0.
        if (trail.alpha.raw > 0)
            trail.alpha -= trail.fadeRate * s;
        else if (freeCopy == nullptr)
            freeCopy = &trail;
    }
    const SpriteKeyframe* key = currentKeyframe();
    if (key == nullptr || key->trailOn == 0) return;
    trailTimer += s;
    // The timer runs only while the current key asks for trails. With an interval of 3 at speed
    // 1.0 it reads 1, 2, 3, and the third tick leaves an image.
    if (trailTimer < Fixed::fromInt(key->trailInterval)) return;
    trailTimer = Fixed{};
    // The timer was reset already, so with all six copies live this image is dropped, not
    // postponed. The test for length 0 also guards the division below.
    if (freeCopy == nullptr || state.trailLength == 0) return;
    *freeCopy = state;
    // Set after the copy, which would overwrite it. Alpha 1.0 over a length of 10 loses 0.1 per
    // frame.
    freeCopy->fadeRate = state.alpha.divInt(state.trailLength);
}

void SpriteLayer::shiftKeysY(Fixed offset, const char* animationName) {
    // The keys themselves are changed, so repeated shifts add up.
    auto shift = [offset](SpriteAnimation* animation) {
        for (std::int32_t k = 0; k < animation->keyCount; ++k) animation->keys[k].y += offset;
    };
    if (animationName != nullptr) {
        SpriteAnimation* animation = findAnimation(animationName);
        if (animation == nullptr) return;
        shift(animation);
    } else {
        for (auto it = m_animations.begin(); !it.atEnd(); it.next()) shift(it.value());
    }
    seek(state.time);
}

const Sprite* SpriteLayer::selectSprite(std::int32_t frame) {
    if (frame == spriteFrame) return m_sprite;
    // One byte more than a frame's name may take, so that a longer one shows as longer. It is
    // refused rather than cut: "name12" cut by one would be frame 1's sprite.
    char name[kMaxFrameNameChars + 2];
    const std::size_t written =
        frame == 0 ? StringUtil::format(name, sizeof name, "%s", m_spriteName)
                   : StringUtil::format(name, sizeof name, "%s%d", m_spriteName, static_cast<int>(frame));
    // A resource of that name that is not a sprite (a texture, say) is no sprite of this layer.
    m_sprite = m_resources != nullptr && written <= kMaxFrameNameChars
                   ? dynamic_cast<const Sprite*>(m_resources->find(name))
                   : nullptr;
    // Recorded even when no sprite was found, so a missing frame is not looked up again at each
    // draw.
    spriteFrame = frame;
    return m_sprite;
}

void SpriteLayer::buildQuad(const SpriteKeyframe* from, Vec3 (&corners)[4]) const {
    const SpriteKeyframe& s = from != nullptr ? *from : state;
    const Fixed w = Fixed::fromInt(m_spriteWidth);
    const Fixed h = Fixed::fromInt(m_spriteHeight);
    corners[0] = {s.x, s.y, Fixed{}};
    corners[1] = {s.x + w, s.y, Fixed{}};
    corners[2] = {s.x + w, s.y + h, Fixed{}};
    corners[3] = {s.x, s.y + h, Fixed{}};
    // The sum is taken in 64 bits because two large raw coordinates can exceed 32.
    const Fixed cx = Fixed::fromRaw(static_cast<std::int32_t>((std::int64_t{corners[0].x.raw} + corners[2].x.raw) / 2));
    const Fixed cy = Fixed::fromRaw(static_cast<std::int32_t>((std::int64_t{corners[0].y.raw} + corners[2].y.raw) / 2));
    // Each corner moves by its distance from the centre times (scale - 1), which is nothing at
    // scale 1.0. For x 100 and width 64 the centre is 132; scale 1.5 moves the left edge to 84 and
    // the right edge to 180.
    const Fixed sx = s.scaleX - kFixedOne;
    const Fixed sy = s.scaleY - kFixedOne;
    for (Vec3& c : corners) {
        c.x = c.x + (c.x - cx) * sx;
        c.y = c.y + (c.y - cy) * sy;
    }
    if (s.centreRotation.raw != 0) turnCorners(corners, s.centreRotation, cx, cy);
    // The pivot is a screen position, not an offset from the sprite. This turn comes last and
    // carries the already turned sprite around it.
    if (s.pivotRotation.raw != 0) turnCorners(corners, s.pivotRotation, s.pivotX, s.pivotY);
}

void SpriteLayer::drawState(const SpriteKeyframe& s) {
    if (s.alpha.raw == 0 || !hasBuffer()) return;
    const Sprite* sprite = selectSprite(s.frame);
    if (sprite == nullptr) return;
    Device3D* device = Device3D::current();
    if (device == nullptr) return;
    // Only the call that opened the 2D mode closes it, so the mode draw opened stays on from quad
    // to quad.
    const bool began = begin2D();
    Vec3 corners[4];
    buildQuad(&s, corners);
    // A texture whose image never loaded has no device texture: the quad goes untextured.
    DeviceTexture* texture = sprite->texture();
    std::int32_t texW = 0, texH = 0;
    if (texture != nullptr) DeviceTexture::info(texture, texW, texH);
    Vec2 uv[4];
    spriteTexCoords(sprite, texW, texH, uv);
    if (writeQuad(m_vertices, 0, corners, uv, s.colour())) {
        const BlendFactors blend = blendFactorsOf(m_blendMode);
        device->setRenderState(RenderState::kSourceBlend, blend.source);
        device->setRenderState(RenderState::kDestinationBlend, blend.destination);
        device->setTexture(texture);
        device->setVertexBuffer(&m_vertices);
        device->setIndexBuffer(nullptr);
        device->draw(kPrimitiveTriangleFan, 0, 4);
    }
    if (began) end2D();
}

void SpriteLayer::draw() {
    const bool began = begin2D();
    // Trails go first so that the current state covers them.
    for (const SpriteKeyframe& trail : trails)
        if (trail.alpha.raw > 0) drawState(trail);
    if (visible != 0) drawState(state);
    if (began) end2D();
}

void spriteTexCoords(const Sprite* sprite, std::int32_t textureWidth, std::int32_t textureHeight, Vec2 (&uv)[4]) {
    for (Vec2& c : uv) c = Vec2{};
    if (sprite == nullptr) return;
    const ScreenRect& r = sprite->rect();
    // The edges are summed in 64 bits and capped. A rectangle at x 32, 64 wide, in a texture 128
    // wide spans 0.25 to 0.75.
    const auto right = static_cast<std::int32_t>(std::int64_t{r.x} + r.width > INT32_MAX ? INT32_MAX
                                                                                          : std::int64_t{r.x} + r.width);
    const auto bottom = static_cast<std::int32_t>(std::int64_t{r.y} + r.height > INT32_MAX ? INT32_MAX
                                                                                            : std::int64_t{r.y} + r.height);
    const Fixed uLeft = texCoord(r.x, textureWidth);
    const Fixed vTop = texCoord(r.y, textureHeight);
    const Fixed uRight = texCoord(right, textureWidth);
    const Fixed vBottom = texCoord(bottom, textureHeight);
    uv[0] = {uLeft, vTop};
    uv[1] = {uRight, vTop};
    uv[2] = {uRight, vBottom};
    uv[3] = {uLeft, vBottom};
}

bool writeQuad(VertexBuffer& buffer, std::int32_t first, const Vec3 (&corners)[4], const Vec2 (&uv)[4],
               std::uint32_t colour) {
    // The room is tested by subtraction because first + 4 could overflow; a negative first has
    // been refused by then.
    if (first < 0 || buffer.count - first < 4 || buffer.positions == nullptr || buffer.colours == nullptr ||
        buffer.texCoords[0] == nullptr)
        return false;
    if (!buffer.beginEdit(2)) return false;
    for (int i = 0; i < 4; ++i) {
        buffer.positions[first + i] = corners[i];
        buffer.texCoords[0][first + i] = uv[i];
        buffer.colours[first + i] = colour;
    }
    buffer.endEdit();
    buffer.upload();
    return true;
}

// A missing sprite and a sprite without an image both give null, so the scene can batch such
// neighbours together.
DeviceTexture* spriteTexture(const Sprite* sprite) { return sprite != nullptr ? sprite->texture() : nullptr; }
