// The colour picker shows the channels declared for it, in its colour and on its sliders, whatever the
// order of the declarations, and keeps them through its initialisation.

#include <gtest/gtest.h>

#include "InProcessEngineEnvironment.h"

#include <QColor>
#include <QQuickItem>

#include <vector>

namespace {

double sliderValue(QQuickItem* picker, const char* name)
{
    return findItem(picker, name)->property("value").toDouble();
}

} // namespace

TEST(ColorPicker, channelsDeclaredAtCreationShowInTheColourAndOnTheSlidersWhateverTheirOrder)
{
    // The five declarations start in ascending byte order, which std::next_permutation needs in
    // order to visit every ordering, so 5! = 120 pickers are written, named c0 to c119.
    std::vector<QByteArray> declarations = {"alpha: 128", "blue: 10", "green: 40", "maximumValue: 255",
                                            "red: 200"};
    QByteArray qml = "import QtQuick 2.15\nimport Zanth 1.0\nItem {\n    width: 400; height: 300\n";
    int count = 0;
    // The do-while writes the starting order before the first permutation step; next_permutation
    // returns false once it has passed the last (fully descending) order, which ends the loop.
    do {
        qml += "    ColorPicker { objectName: \"c" + QByteArray::number(count++) + "\"; ";
        for (const QByteArray& declaration : declarations)
            qml += declaration + "; ";
        qml += "}\n";
    } while (std::next_permutation(declarations.begin(), declarations.end()));
    qml += "}\n";
    QQuickItem* root = engine->load(qml);
    ASSERT_NE(root, nullptr);
    // count holds the number of pickers written, so every permutation is checked.
    for (int n = 0; n < count; ++n) {
        QQuickItem* picker = findItem(root, QByteArray("c" + QByteArray::number(n)).constData());
        // The first pass checks the picker as created, and the second pass checks it after
        // initialize has run at the end of the first pass, so both states must show the declared
        // channels.
        for (int initialised = 0; initialised < 2; ++initialised) {
            const QColor color = picker->property("color").value<QColor>();
            // The expected colour is red 200, green 40, blue 10 and alpha 128, with maximumValue
            // 255 as the channel scale in every declaration order.
            EXPECT_EQ(color, QColor(200, 40, 10, 128))
                << "picker c" << n << (initialised ? " initialised" : "");
            EXPECT_EQ(sliderValue(picker, "colorPickerRed"), 200.0) << "picker c" << n;
            EXPECT_EQ(sliderValue(picker, "colorPickerGreen"), 40.0) << "picker c" << n;
            EXPECT_EQ(sliderValue(picker, "colorPickerBlue"), 10.0) << "picker c" << n;
            EXPECT_EQ(sliderValue(picker, "colorPickerAlpha"), 128.0) << "picker c" << n;
            QVariant made;
            // invokeMethod returns false when the picker has no invokable initialize, and the
            // ASSERT then stops the test instead of repeating the checks on an unchanged picker.
            ASSERT_TRUE(QMetaObject::invokeMethod(picker, "initialize", Q_RETURN_ARG(QVariant, made)));
        }
    }
}
