/*
 * Reads the drawing settings that follow the geometry part of a node's record. The texture is
 * looked up anew on each call, in the material table the scene loader may have attached.
 */
#include "framework/scene3d/RenderableNode.h"

#include "framework/scene3d/MaterialTable.h"
#include "framework/scene3d/SceneRead.h"
#include "platform/FileStream.h"

bool RenderableNode::read(FileStream& stream) {
    if (!GeometryNode::read(stream)) return false;
    m_visible = stream.readU8() == 1;
    m_materialIndex = stream.readU8();
    m_blendMode = stream.readU8();
    m_shadeMode = stream.readU8();
    m_opacity = SceneRead::readFixed(stream);
    return true;
}

DeviceTexture* RenderableNode::texture() const {
    if (m_materials == nullptr || m_materialIndex == kNoMaterial) return nullptr;
    return m_materials->texture(m_materialIndex, 0);
}
