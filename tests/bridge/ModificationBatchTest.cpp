// The per-frame batch on its own: items made in C++, nodes recorded by hand, no window and no GL.

#include <gtest/gtest.h>

#include "GuiApplication.h"
#include "itemtreemirror.h"
#include "modificationbatch.h"
#include "nodemanagerlist.h"

#include "base_nodes/ZTNode.h"

#include <QQuickItem>
#include <QQuickWindow>

using namespace zanth2d;

namespace {

class ModificationBatchTest : public ::testing::Test
{
protected:
    // m_item gets a parent and a node set straight into the mirror, so marks on it are accepted
    // without any manager.
    ModificationBatchTest() : m_mirror(m_managers, m_window), m_batch(m_mirror)
    {
        m_item.setParentItem(&m_parent);
        m_mirror.setNodeOf(&m_item, m_node);
    }
    ~ModificationBatchTest() override { m_node->release(); }

    // -1 stands for no pending record, which no flag combination equals.
    int flags()
    {
        const ModificationData* record = m_batch.pending(&m_item);
        return record ? record->flags : -1;
    }

    QQuickWindow m_window;
    NodeManagerList m_managers;
    ItemTreeMirror m_mirror;
    ModificationBatch m_batch;
    QQuickItem m_parent;
    QQuickItem m_item;
    ZTNode* m_node = new ZTNode();
};

} // namespace

// Marks only record, so the node's x stays 0 until apply. An applied record stays with only
// ModificationPresent, and a new mark adds its flag. The item's y of 4 becomes node y -4, so the
// node's y points the other way.
TEST_F(ModificationBatchTest, anAppliedMoveStaysOnePassAndAMarkInBetweenAddsToIt)
{
    m_item.setX(10);
    m_batch.markPosition(&m_item);
    m_batch.markRotation(&m_item, 30);
    EXPECT_EQ(flags(), ModificationData::ModificationPosition | ModificationData::ModificationRotation);
    EXPECT_EQ(m_node->getPosition().x, 0.0f);

    m_batch.apply();
    EXPECT_FLOAT_EQ(m_node->getRotation(), 30.0f);
    EXPECT_EQ(flags(), ModificationData::ModificationPresent);

    m_item.setY(4);
    m_batch.markPosition(&m_item);
    EXPECT_EQ(flags(), ModificationData::ModificationPresent | ModificationData::ModificationPosition);
    m_batch.apply();
    EXPECT_EQ(m_node->getPosition().y, -4.0f);
    EXPECT_EQ(flags(), ModificationData::ModificationPresent);
    // A pass without new marks drops the record.
    m_batch.apply();
    EXPECT_EQ(flags(), -1);
}

// Of two marks before one pass, the last x scale (4) is applied. The node keeps the y scale it had
// at the first mark (3), not the later 5. The record is gone after this single pass.
TEST_F(ModificationBatchTest, aScaleOnlyRecordIsAppliedAndDroppedInOnePassKeepingTheNodesYScale)
{
    m_node->setScaleY(3);
    m_batch.markScaleX(&m_item, 2);
    m_node->setScaleY(5);
    m_batch.markScaleX(&m_item, 4);
    m_batch.apply();
    EXPECT_FLOAT_EQ(m_node->getScaleX(), 4.0f);
    EXPECT_FLOAT_EQ(m_node->getScaleY(), 3.0f);
    EXPECT_EQ(flags(), -1);
}

// An item with no node in the mirror leaves no record and cannot be applied now. After forget,
// m_item's earlier position mark leaves the node's x at 0.
TEST_F(ModificationBatchTest, itemsWithoutNodeAreNotMarkedAndAForgottenItemsMarksAreDropped)
{
    QQuickItem stranger;
    m_batch.markPosition(&stranger);
    m_batch.markRotation(&stranger, 5);
    m_batch.markScaleX(&stranger, 2);
    EXPECT_EQ(m_batch.pending(&stranger), nullptr);
    EXPECT_FALSE(m_batch.applyPositionAndRotationNow(&stranger));

    m_item.setX(7);
    m_batch.markPosition(&m_item);
    m_batch.forget(&m_item);
    m_batch.apply();
    EXPECT_EQ(m_node->getPosition().x, 0.0f);
}
