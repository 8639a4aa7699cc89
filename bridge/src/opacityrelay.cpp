/*
 * Makes a fade change reach the items below the one that changed: an attached item's relay follows
 * a relay on every ancestor, and when an ancestor's opacity changes, each follower's item emits
 * opacityChanged. Relays live in one static registry keyed by item; of makes them on demand, and
 * they are dropped once they neither follow nor are followed. A new parent anywhere on the chain
 * rebuilds the followers' ancestor lists. Relays dropped during a call wait in the dropped list
 * until the outermost CallScope ends, so none is deleted while one of its own calls runs.
 */
#include "opacityrelay.h"

#include <QQuickItem>

#include <private/qquickitem_p.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace {

// The same mask is passed when the listener is added and when it is removed.
constexpr QQuickItemPrivate::ChangeTypes kListened =
    QQuickItemPrivate::Opacity | QQuickItemPrivate::Parent | QQuickItemPrivate::Destroyed;

struct Registry
{
    std::unordered_map<QQuickItem*, std::unique_ptr<OpacityRelay>> relays;
    // Relays no longer needed, deleted once no call into one of them runs any more.
    std::vector<std::unique_ptr<OpacityRelay>> dropped;
    // Nesting depth of running relay calls; dropped is emptied only when it returns to zero.
    int depth = 0;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// Marks a call into the relays: what they drop meanwhile is deleted when the outermost one returns.
class CallScope
{
public:
    CallScope() { ++registry().depth; }
    ~CallScope()
    {
        if (--registry().depth == 0)
            registry().dropped.clear();
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
};

} // namespace

OpacityRelay::OpacityRelay(QQuickItem* item) : m_item(item)
{
    QQuickItemPrivate::get(item)->addItemChangeListener(this, kListened);
}

OpacityRelay::~OpacityRelay()
{
    if (m_item)
        QQuickItemPrivate::get(m_item)->removeItemChangeListener(this, kListened);
}

OpacityRelay* OpacityRelay::of(QQuickItem* item, bool make)
{
    auto& relays = registry().relays;
    const auto found = relays.find(item);
    if (found != relays.end())
        return found->second.get();
    if (!make)
        return nullptr;
    auto* relay = new OpacityRelay(item);
    relays.emplace(item, std::unique_ptr<OpacityRelay>(relay));
    return relay;
}

void OpacityRelay::dropIfIdle(OpacityRelay* relay)
{
    // A relay that follows or is followed stays; the registry check skips a relay that has already
    // been dropped or replaced for its item.
    if (relay->m_following || !relay->m_followers.empty())
        return;
    Registry& all = registry();
    const auto found = all.relays.find(relay->m_item);
    if (found == all.relays.end() || found->second.get() != relay)
        return;
    all.dropped.push_back(std::move(found->second));
    all.relays.erase(found);
}

void OpacityRelay::attach(QQuickItem* item)
{
    CallScope scope;
    OpacityRelay* relay = of(item, true);
    // Attaching twice does nothing; otherwise follow would append every ancestor to m_ancestors a
    // second time.
    if (relay->m_following)
        return;
    relay->m_following = true;
    relay->follow();
}

void OpacityRelay::follow()
{
    for (QQuickItem* ancestor = m_item->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        OpacityRelay* relay = of(ancestor, true);
        relay->m_followers.insert(this);
        m_ancestors.append(relay);
    }
}

void OpacityRelay::unfollow()
{
    // Works on a copy, so m_ancestors is already empty when an ancestor relay is dropped.
    const auto ancestors = m_ancestors;
    m_ancestors.clear();
    for (OpacityRelay* relay : ancestors) {
        relay->m_followers.erase(this);
        dropIfIdle(relay);
    }
}

void OpacityRelay::ancestorsChanged()
{
    unfollow();
    follow();
    // A new ancestor chain can change the fade the item shows, so it tells its watchers; an item
    // left without a parent emits nothing.
    if (m_item->parentItem())
        emit m_item->opacityChanged();
}

void OpacityRelay::itemOpacityChanged(QQuickItem*)
{
    CallScope scope;
    // A follower's reaction may change who follows.
    const std::vector<OpacityRelay*> followers(m_followers.begin(), m_followers.end());
    for (OpacityRelay* follower : followers) {
        if (m_followers.count(follower))
            emit follower->m_item->opacityChanged();
    }
}

void OpacityRelay::itemParentChanged(QQuickItem*, QQuickItem*)
{
    CallScope scope;
    if (m_following)
        ancestorsChanged();
    const std::vector<OpacityRelay*> followers(m_followers.begin(), m_followers.end());
    for (OpacityRelay* follower : followers) {
        // Skips followers that stopped following or were dropped by an earlier reaction.
        if (follower->m_following && registry().relays.count(follower->m_item))
            follower->ancestorsChanged();
    }
}

void OpacityRelay::itemDestroyed(QQuickItem*)
{
    CallScope scope;
    // Qt drops its listeners once they have been told.
    QQuickItem* item = m_item;
    m_item = nullptr;
    m_following = false;
    unfollow();
    // Followers forget this relay, so they never reach it once it is deleted.
    for (OpacityRelay* follower : m_followers) {
        auto& ancestors = follower->m_ancestors;
        ancestors.erase(std::remove(ancestors.begin(), ancestors.end(), this), ancestors.end());
    }
    m_followers.clear();
    Registry& all = registry();
    const auto found = all.relays.find(item);
    if (found != all.relays.end() && found->second.get() == this) {
        all.dropped.push_back(std::move(found->second));
        all.relays.erase(found);
    }
}
