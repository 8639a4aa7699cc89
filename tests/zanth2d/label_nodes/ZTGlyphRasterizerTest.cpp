// Atlas names: one name for each font, size, hinting, smoothing, layer and glyph alpha, the same however
// often and in whatever order texts ask, across purges and after the fonts asked for are gone.

#include <gtest/gtest.h>

#include <QFont>
#include <QRawFont>

#include <map>
#include <random>
#include <string>
#include <tuple>

#include "GuiApplication.h"
#include "SeedRuns.h"
#include "label_nodes/ZTGlyphRasterizer.h"

using namespace zanth2d;

TEST(GlyphRasterizer, atlasNamesAreOneToOneWithWhatTheyName)
{
    const char* const families[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono"};
    const QFont::HintingPreference hintings[] = {QFont::PreferDefaultHinting, QFont::PreferNoHinting,
                                                 QFont::PreferFullHinting};
    using Asked = std::tuple<int, int, int, int, int, int>; // family, size, hinting, smoothing, layer, alpha
    std::map<Asked, std::string> nameOf;
    std::map<std::string, Asked> askedFor;
    const unsigned seed = seedOr("ZANTH_GLYPHS", 20261213);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int step = 0; step < 3000; ++step) {
        const Asked asked{int(random() % 3), 6 + int(random() % 6) * 7,
                          int(random() % 3), int(random() % 3),
                          int(random() % 4), int(random() % (ZTGlyphRasterizer::kAlphaSteps + 1))};
        const auto [family, size, hinting, smoothing, layer, alpha] = asked;
        // A font made afresh each time, so that Qt's engines come and go between the asks.
        QFont font(families[family]);
        font.setPixelSize(size);
        font.setHintingPreference(hintings[hinting]);
        const QRawFont raw = QRawFont::fromFont(font);
        ASSERT_TRUE(raw.isValid());
        const std::string name =
            ZTGlyphRasterizer::atlasName(raw, ZTGlyphSmoothing(smoothing), ZTGlyphLayer(layer), alpha);
        const auto known = nameOf.emplace(asked, name);
        ASSERT_EQ(known.first->second, name) << "step " << step;
        // A glyph's own layer does not depend on the alpha over it.
        const Asked named =
            layer == int(ZTGlyphLayer::Glyph)
                ? Asked{family, size, hinting, smoothing, layer, ZTGlyphRasterizer::kAlphaSteps}
                : asked;
        const auto owner = askedFor.emplace(name, named);
        ASSERT_TRUE(owner.first->second == named) << "step " << step << ": two asks share " << name;
        ASSERT_NE(name.find(QString("|%1.0000|").arg(size).toStdString()), std::string::npos) << name;
        ASSERT_NE(name.find(families[family]), std::string::npos) << name;
        if (step % 700 == 699)
            ZTGlyphRasterizer::forgetFields();
    }
}
