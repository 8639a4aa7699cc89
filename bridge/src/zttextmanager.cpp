#include "zttextmanager.h"

#include "afterpassticker.h"
#include "scenegraphwrapper.h"
#include "textdrawing.h"

#include "base_nodes/ZTNode.h"
#include "label_nodes/ZTTextLayoutNode.h"
#include "platform/ZTImage.h"

#include <QFontInfo>
#include <QQuickItem>
#include <QTransform>
#include <QUrl>

#include <private/qfont_p.h>
#include <private/qquicktext_p.h>
#include <private/qquicktext_p_p.h>

#include <algorithm>
#include <cmath>

using namespace zanth2d;

ZTTextManager::ZTTextManager(SceneGraphWrapper& wrapper, QObject* parent)
    : AbstractZTNodeManager(wrapper, parent), m_ticker(new AfterPassTicker([this] { drawMarkedTexts(); }))
{
}

ZTTextManager::~ZTTextManager()
{
    // The scheduler may hold the ticker longer than this manager lives.
    m_ticker->disarm();
    m_ticker->release();
    for (const TextState& state : std::as_const(m_texts))
        state.drawing->release();
}

bool ZTTextManager::canCreateNodeFromItem(QObject* item)
{
    return SceneGraphWrapper::inherits("QQuickText", item);
}

double ZTTextManager::labelScaleFactor(QQuickItem* item)
{
    bool invertible = false;
    return labelScaleFactor(item, item->itemTransform(nullptr, &invertible));
}

double ZTTextManager::labelScaleFactor(QQuickItem* item, const QTransform& inWindow)
{
    double f = SceneGraphWrapper::sceneContentScaleFactorOf(inWindow);
    if (!std::isfinite(f) || f <= 1e-6)
        return 1.0;
    // Enlarged past the largest glyph drawn, the text is drawn at that size and the node scales it up, as
    // Qt Quick scales a scaled text rather than drawing it larger: what a huge scale costs stays bounded.
    if (auto* text = qobject_cast<QQuickText*>(item); text && f > 1.0) {
        const double pixelSize = QFontInfo(text->font()).pixelSize();
        if (pixelSize * f > kLargestGlyphPixels)
            f = std::max(1.0, kLargestGlyphPixels / std::max(1.0, pixelSize));
    }
    return f;
}

QPointF ZTTextManager::sceneSizeOf(QQuickItem* item)
{
    bool invertible = false;
    const QTransform transform = item->itemTransform(nullptr, &invertible);
    return {std::hypot(transform.m11(), transform.m12()), std::hypot(transform.m21(), transform.m22())};
}

ZTTextLayoutNode* ZTTextManager::textNodeOf(QObject* item) const
{
    const auto found = m_texts.constFind(item);
    return found == m_texts.cend() ? nullptr : found->drawing;
}

void ZTTextManager::resolveFontFile(QQuickText* text)
{
    // Asked at every change of the text: read in place (the item's font, as font() gives it, uncopied), and
    // a family without the file name's dot is let go at once.
    const QStringList& families =
        QFontPrivate::get(QQuickTextPrivate::get(text)->sourceFont)->request.families;
    if (families.isEmpty())
        return;
    const QString& family = families.constFirst();
    if (family.size() < 4 || family.at(family.size() - 4) != u'.' ||
        !family.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive))
        return;
    // A game names its own font by its file: Qt lays the text out in the family the file holds.
    const QString path = SceneGraphWrapper::getPlatformUrlString(QUrl(family));
    const QString held = QString::fromStdString(ZTImage::fontFamily(path.toUtf8().constData()));
    if (held.isEmpty() || held == path || held == family)
        return;
    QFont font = text->font();
    font.setFamily(held);
    text->setFont(font);
}

ZTNode* ZTTextManager::createNodeFromItem(QObject* item, ZTNode* parentNode)
{
    auto* text = qobject_cast<QQuickText*>(item);
    ZTNode* node = createBaseNodeAndAddToParent(item, parentNode);
    if (!node || !text)
        return node;
    resolveFontFile(text);
    ZTTextLayoutNode* drawing = ZTTextLayoutNode::node();
    node->addChild(drawing, 0, 0);
    drawing->retain();
    if (const auto earlier = m_texts.constFind(item); earlier != m_texts.cend())
        earlier->drawing->release();
    m_texts.insert(item, TextState{drawing, sceneSizeOf(text), false});
    applyItemPropertiesToNode(item, node);
    applyTransformOriginToNode(item, node);
    insertNodeWithObjectAsKey(item, node);
    drawText(text, drawing);

    // Everything that changes the text's layout or colours reaches Qt Quick's update(): read in the
    // frame's pass, with no connection to the item.
    sceneGraphWrapper().connectItemSignals(item, this);
    connectOpacityChangedSignals(text);
    // Its glyphs are drawn at the scale it shows at: an ancestor's new scale needs new ones.
    sceneGraphWrapper().watchChanges(text, this, ModificationBatch::SceneScale);
    updateOpacityFromItem(item);
    m_ticker->start();
    return node;
}

void ZTTextManager::markText(QQuickItem* item)
{
    // An item without a text node has nothing to draw anew.
    const auto found = m_texts.find(item);
    if (found == m_texts.end() || found->marked)
        return;
    found->marked = true;
    m_marked.push_back(item);
}

void ZTTextManager::drawMarkedTexts()
{
    if (m_marked.empty())
        return;
    // Texts marked while these are drawn wait for the next frame.
    std::vector<QQuickItem*> marked = std::move(m_spareMarked);
    marked.clear();
    marked.swap(m_marked);
    // An item destroyed since it was marked has no text node any more: looked up by its address before it
    // is read. One look-up an item: its flag goes down as it is drawn (marked again meanwhile, by the
    // drawing of another, it is drawn now with that change).
    for (QQuickItem* item : marked) {
        const auto found = m_texts.find(item);
        if (found == m_texts.end())
            continue;
        found->marked = false;
        drawText(item, found->drawing);
    }
    marked.clear();
    m_spareMarked = std::move(marked);
}

void ZTTextManager::drawText(QQuickItem* item, ZTTextLayoutNode* drawing)
{
    // The item's place in the window gives both the scale its glyphs are drawn at and where they fall
    // inside a pixel: worked out once, as it walks up through every ancestor.
    bool invertible = false;
    const QTransform inWindow = item->itemTransform(nullptr, &invertible);
    const double f = labelScaleFactor(item, inWindow);
    const float scale = float(1 / f);
    // Unchanged, the node's transform and what the renderer kept of it stay as they are.
    if (drawing->getScaleX() != scale || drawing->getScaleY() != scale)
        drawing->setScale(scale);
    TextDrawing::fill(item, drawing, f, inWindow.map(QPointF(0, 0)));
}

void ZTTextManager::itemContentChanged(QQuickItem* item)
{
    // Every item with a text node is a QQuickText (createNodeFromItem): no cast to look it up for each.
    if (m_texts.contains(item))
        resolveFontFile(static_cast<QQuickText*>(item));
    else if (auto* text = qobject_cast<QQuickText*>(item))
        resolveFontFile(text);
    markText(item);
}

void ZTTextManager::itemSceneScaleChanged(QQuickItem* item)
{
    // Drawn again only for a new scale: a turn alone (a spinning text or ancestor) keeps the glyphs it has,
    // or every frame of the turn would draw them anew, at a size of their own each.
    const QPointF size = sceneSizeOf(item);
    const auto found = m_texts.find(item);
    const auto same = [](double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, b); };
    if (found == m_texts.end() ||
        (same(found->sceneSize.x(), size.x()) && same(found->sceneSize.y(), size.y())))
        return;
    found->sceneSize = size;
    const ZTTextLayoutNode* drawing = textNodeOf(item);
    if (drawing && drawing->getScaleX() != float(1 / labelScaleFactor(item)))
        markText(item);
}

void ZTTextManager::itemSizeChanged(QQuickItem* item)
{
    markText(item);
    AbstractZTNodeManager::itemSizeChanged(item);
}

void ZTTextManager::updateOpacityFromItem(QObject* item)
{
    ZTNode* node = getNodeFromObject(item);
    ZTTextLayoutNode* drawing = textNodeOf(item);
    QQuickItem* quickItem = SceneGraphWrapper::castItem(item);
    if (!node || !drawing || !quickItem)
        return;
    const double opacity = effectiveOpacity(quickItem);
    drawing->setOpacity(GLubyte(int(opacity * 255.0)));
    updateVisibilityFromOpacity(quickItem, node, opacity);
}

void ZTTextManager::itemOpacityChanged(QQuickItem* item)
{
    updateOpacityFromItem(item);
}

void ZTTextManager::itemDestroyed(QObject* item)
{
    if (const auto found = m_texts.constFind(item); found != m_texts.cend()) {
        found->drawing->release();
        m_texts.erase(found);
    }
    AbstractZTNodeManager::itemDestroyed(item);
}
