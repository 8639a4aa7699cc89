/*
 * Checks the range model's linear mapping between its value range and its position range, how
 * values and positions snap to the step size, inversion, how the minimum and maximum constrain
 * each other, and how unchanged or invalid input is ignored. Each test builds its own model, uses
 * QSignalSpy to count change signals after the setup it does not want counted, and reads warnings
 * through a MessageLog.
 */
#include <gtest/gtest.h>

#include "MessageLog.h"
#include "items/rangemodel.h"

#include <QSignalSpy>

#include <limits>

using Zanth::QRangeModel;

TEST(RangeModel, freshModelReadsZeroAndAnEmptyPositionRangeKeepsPositionZero)
{
    QRangeModel model;
    EXPECT_EQ(model.value(), 0.0);
    EXPECT_EQ(model.position(), 0.0);
    EXPECT_EQ(model.maximum(), 99.0);
    model.setValue(50);
    EXPECT_EQ(model.value(), 50.0);
    EXPECT_EQ(model.position(), 0.0);
    // The default position range has zero width, so any position clamps to 0 and maps back to the
    // minimum.
    model.setPosition(30);
    EXPECT_EQ(model.position(), 0.0);
    EXPECT_EQ(model.value(), 0.0) << "an empty position range maps every position to the minimum";
}

TEST(RangeModel, valuesSnapToTheNearestStepTiesGoDownAndTheLastStepIsLimitedToTheMaximum)
{
    QRangeModel model;
    model.setRange(0, 10);
    model.setStepSize(3);
    // With step 3 on 0..10 the steps are 0, 3, 6, 9 and then 10: 4.5 is a tie between 3 and 6 and
    // goes down to 3, 9.6 is nearer 10 than 9, and -2 and 12 clamp to the ends.
    const std::pair<double, double> table[] = {{4, 3},    {4.5, 3}, {5, 6},   {9.4, 9},
                                               {9.6, 10}, {-2, 0},  {12, 10}, {0.1, 0}};
    for (const auto& [written, read] : table) {
        model.setValue(written);
        EXPECT_DOUBLE_EQ(model.value(), read) << "written " << written;
    }
}

TEST(RangeModel, positionsFollowValuesAndSnapToThePositionStep)
{
    QRangeModel model;
    model.setRange(0, 10);
    model.setPositionRange(0, 100);
    // 2.5 of 0..10 maps to 25 of 0..100.
    model.setValue(2.5);
    EXPECT_DOUBLE_EQ(model.position(), 25.0);
    // Setting a step size re-snaps the current value, so the 2.5 tie drops to 2 and the position
    // follows to 20.
    model.setStepSize(1);
    EXPECT_DOUBLE_EQ(model.value(), 2.0);
    EXPECT_DOUBLE_EQ(model.position(), 20.0);
    // 67 maps to 6.7, which snaps to 7 and then back to position 70.
    model.setPosition(67);
    EXPECT_DOUBLE_EQ(model.position(), 70.0);
    EXPECT_DOUBLE_EQ(model.value(), 7.0);
    // 44 maps to 4.4, which snaps to 4; 8.6 snaps to 9, which maps to 90.
    EXPECT_DOUBLE_EQ(model.valueForPosition(44), 4.0);
    EXPECT_DOUBLE_EQ(model.positionForValue(8.6), 90.0);
    EXPECT_DOUBLE_EQ(model.value(), 7.0) << "the mappings leave the model alone";
    model.setPosition(500);
    EXPECT_DOUBLE_EQ(model.position(), 100.0);
    EXPECT_DOUBLE_EQ(model.value(), 10.0);
}

TEST(RangeModel, invertedRangeMapsTheMinimumToTheFarEnd)
{
    QRangeModel model;
    model.setRange(0, 10);
    model.setPositionRange(0, 100);
    QSignalSpy positions(&model, &QRangeModel::positionChanged);
    // Inverting moves value 0 from position 0 to 100 and emits positionChanged exactly once.
    model.setInverted(true);
    EXPECT_DOUBLE_EQ(model.value(), 0.0);
    EXPECT_DOUBLE_EQ(model.position(), 100.0);
    ASSERT_EQ(positions.count(), 1);
    EXPECT_DOUBLE_EQ(positions.first().first().toDouble(), 100.0);
    model.setStepSize(2);
    // Inverted, 31 maps to 10 - 3.1 = 6.9, which snaps to 6, and 6 maps back to 100 - 60 = 40.
    model.setPosition(31);
    EXPECT_DOUBLE_EQ(model.value(), 6.0);
    EXPECT_DOUBLE_EQ(model.position(), 40.0);
    model.toMaximum();
    EXPECT_DOUBLE_EQ(model.position(), 0.0);
}

TEST(RangeModel, rangeSettersKeepTheMaximumAtOrAboveTheMinimumAndReportWhatMoved)
{
    QRangeModel model;
    model.setRange(5, 10);
    QSignalSpy minimums(&model, &QRangeModel::minimumChanged);
    QSignalSpy maximums(&model, &QRangeModel::maximumChanged);
    QSignalSpy values(&model, &QRangeModel::valueChanged);
    model.setMaximum(2);
    EXPECT_EQ(model.minimum(), 5.0) << "the minimum wins, whichever of the two is written last";
    EXPECT_EQ(model.maximum(), 5.0);
    EXPECT_EQ(minimums.count(), 0);
    EXPECT_EQ(maximums.count(), 1);
    // The model keeps the requested maximum of 2, so lowering the minimum restores it.
    model.setMinimum(1);
    EXPECT_EQ(model.maximum(), 2.0) << "the maximum asked for comes back once the minimum allows it";
    model.setRange(8, 3);
    EXPECT_EQ(model.maximum(), 8.0) << "a maximum below the minimum is raised";
    model.setMinimum(8);
    // The minimum changed to 1 and then 8, and the maximum to 5, 2 and 8. The value was clamped
    // from 5 to 2 and then raised to 8.
    EXPECT_EQ(minimums.count(), 2) << "an unchanged range emits nothing";
    EXPECT_EQ(maximums.count(), 3);
    EXPECT_EQ(values.count(), 2);
    EXPECT_EQ(values.last().first().toDouble(), 8.0);
}

TEST(RangeModel, unchangedNegativeAndNonFiniteInputsChangeNothing)
{
    QRangeModel model;
    model.setRange(0, 10);
    model.setValue(4);
    QSignalSpy values(&model, &QRangeModel::valueChanged);
    QSignalSpy steps(&model, &QRangeModel::stepSizeChanged);
    // A difference of 1e-14 counts as no change, so no valueChanged is emitted.
    model.setValue(4 + 1e-14);
    model.setStepSize(-3);
    EXPECT_EQ(model.stepSize(), 0.0);
    EXPECT_EQ(values.count(), 0);
    EXPECT_EQ(steps.count(), 0);

    // Each of the three non-finite calls below must be rejected and log one warning.
    MessageLog log;
    model.setValue(std::numeric_limits<double>::quiet_NaN());
    model.setRange(0, std::numeric_limits<double>::infinity());
    model.setStepSize(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(model.value(), 4.0);
    EXPECT_EQ(model.maximum(), 10.0);
    EXPECT_EQ(model.stepSize(), 0.0);
    EXPECT_EQ(values.count(), 0);
    EXPECT_EQ(log.lines().filter("QRangeModel: WARNING:").size(), 3);
}
