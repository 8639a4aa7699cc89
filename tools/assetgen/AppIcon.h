#pragma once

#include "Asset.h"

namespace assetgen {

// Embervale's desktop icon, "app/embervale-<size>.png" in the sizes the desktop's icon theme takes: an
// ember flame of glowing particles rising on a dark rounded square.
AssetList appIconAssets();

} // namespace assetgen
