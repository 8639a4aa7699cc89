#pragma once

// Particle items in tests: the emitter that shows them, and a texture for them.

#include "items/particleitem.h"

#include "base_nodes/ZTNode.h"
#include "cocoa/ZTArray.h"
#include "particle_nodes/ZTParticleSystem.h"

#include <QDir>
#include <QFile>
#include <QImage>

// The emitter a Particle item's node holds, its last child; null for no node or a node without children.
inline zanth2d::ZTParticleSystem* emitterOf(zanth2d::ZTNode* node)
{
    if (!node || node->getChildrenCount() == 0)
        return nullptr;
    return dynamic_cast<zanth2d::ZTParticleSystem*>(node->getChildren()->lastObject());
}

inline zanth2d::ZTParticleSystem* emitterOf(ParticleItem* item)
{
    return emitterOf(item ? item->getZTNode() : nullptr);
}

// A white 8 x 8 particle texture, textures/dot.png in the folder, made when it is not there yet.
inline QString whiteDotTexture(const QString& folder)
{
    const QString path = folder + "/textures/dot.png";
    if (!QFile::exists(path)) {
        QDir().mkpath(folder + "/textures");
        QImage dot(8, 8, QImage::Format_RGBA8888);
        dot.fill(Qt::white);
        dot.save(path);
    }
    return path;
}
