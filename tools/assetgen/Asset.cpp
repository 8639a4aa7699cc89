/*
 * Gathers every asset family's list into one, keeping the fixed order of the families listed
 * below. Each family function is called once per allAssets call.
 */
#include "Asset.h"

#include "AboutScreen.h"
#include "AppIcon.h"
#include "GameNetworkIcons.h"
#include "GuiSkin.h"
#include "Logos.h"
#include "ParticleTextures.h"

namespace assetgen {

AssetList allAssets()
{
    AssetList assets;
    for (AssetList (*family)() : {particleTextureAssets, aboutScreenAssets, logoAssets, guiSkinAssets,
                                  gameNetworkIconAssets, appIconAssets}) {
        AssetList part = family();
        assets.insert(assets.end(), part.begin(), part.end());
    }
    return assets;
}

} // namespace assetgen
