#pragma once

#include <cstdint>

#include "framework/math/Fixed.h"
#include "framework/scene3d/TransformNode.h"

class Camera;
class Device3D;
class DeviceTexture;
class MaterialTable;
class RenderStateCache;

// A geometry node that draws: visibility, a material of the scene, and the blend, shade and
// opacity it draws with (the presets of applyBlendMode and applyShadeMode).
class RenderableNode : public GeometryNode {
public:
    static constexpr std::uint8_t kNoMaterial = 255;

    RenderableNode() { m_typeId = NodeType::kRenderable; }

    // The geometry part, U8 visible (1 visible, anything else hidden), U8 material index
    // (255 none), U8 blend mode, U8 shade mode, F32 opacity.
    bool read(FileStream& stream) override;
    // Draws the node. Returns whether it drew.
    virtual bool render(Device3D* device, const Camera* camera, RenderStateCache* cache) = 0;
    virtual std::uint8_t materialIndex() const { return m_materialIndex; }
    virtual void setVisible(bool visible) { m_visible = visible; }
    virtual bool isVisible() const { return m_visible; }

    std::uint8_t blendMode() const { return m_blendMode; }
    std::uint8_t shadeMode() const { return m_shadeMode; }
    Fixed opacity() const { return m_opacity; }

    // Set by the scene loader when the material index names one of its materials; the node
    // then draws with that material's texture. Not owned.
    void setMaterial(MaterialTable* materials) { m_materials = materials; }
    bool hasMaterial() const { return m_materials != nullptr; }
    // The current frame of layer 0 of the material, or null.
    DeviceTexture* texture() const;

protected:
    bool m_visible = true;
    std::uint8_t m_materialIndex = kNoMaterial;
    std::uint8_t m_blendMode = 1;
    std::uint8_t m_shadeMode = 1;
    Fixed m_opacity;
    MaterialTable* m_materials = nullptr;
};
