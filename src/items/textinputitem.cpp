/*
 * Puts a scene-graph text field node inside a QML item. A zero-interval timer defers setup to the
 * event loop, where the item's node is created and the field is made from the placeholder, font
 * name and scaled pixel size. In the same step a delegate object is connected to relay the field's
 * input events to slots here. After setup every property write goes through
 * updateInternalTextData, which pushes colours, font size and text into the field and resizes the
 * item to the text. Size, scale and opacity changes rebuild the text only when its rendered font
 * size changes.
 */
#include "textinputitem.h"

#include "qmltyperegistry.h"
#include "scenegraphwrapper.h"
#include "textfielddelegateqobject.h"

#include "text_input_node/ZTTextFieldTTF.h"

#include <QFontInfo>
#include <QTimer>
#include <QTransform>
#include <QtQml>

#include <algorithm>
#include <cmath>

using namespace zanth2d;

namespace {
const QmlTypeRegistrar textInputRow(27,
                                    [] { qmlRegisterType<TextInputItem>("Zanth", 1, 0, "TextInputItem"); });

// Alpha is dropped here; opacity reaches the field separately through updateOpacity.
ztColor3B toColor3B(const QColor& color)
{
    return {GLubyte(color.red()), GLubyte(color.green()), GLubyte(color.blue())};
}
} // namespace

TextInputItem::TextInputItem(QQuickItem* parent) : ZTNodeItem(parent), m_setupTimer(new QTimer(this))
{
    connect(m_setupTimer, &QTimer::timeout, this, &TextInputItem::setup);
    // A 0 ms timeout runs setup only after the constructor has returned and control is back in the
    // event loop.
    m_setupTimer->start(0);
}

void TextInputItem::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    updateInternalTextData();
    emit textChanged();
}

void TextInputItem::setPlaceholderText(const QString& text)
{
    if (m_placeholderText == text)
        return;
    m_placeholderText = text;
    if (m_textField)
        m_textField->setPlaceHolder(text.toLocal8Bit().constData());
    updateInternalTextData();
    emit placeholderTextChanged();
}

void TextInputItem::setFont(const QFont& font)
{
    if (m_font == font)
        return;
    m_font = font;
    updateInternalTextData();
    emit fontChanged();
}

void TextInputItem::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    updateInternalTextData();
    emit colorChanged();
}

void TextInputItem::setPlaceholderColor(const QColor& color)
{
    if (m_placeholderColor == color)
        return;
    m_placeholderColor = color;
    updateInternalTextData();
    emit placeholderColorChanged();
}

QString TextInputItem::sceneGraphFontName(const QFont& font)
{
    QString name = font.family();
    // For example, a family "fonts/title.TTF" becomes a platform URL string with its weight
    // ignored, while "Sans" at weight 700 becomes "Sans-Bold".
    const bool isFile = name.toLower().endsWith(QLatin1String(".ttf"));
    if (isFile)
        name = SceneGraphWrapper::getPlatformUrlString(QUrl(name));
    // Qt's weight scale puts Normal at 400: anything heavier is bold.
    else if (font.weight() > QFont::Normal)
        name += QLatin1String("-Bold");
    return name;
}

qreal TextInputItem::contentScale()
{
    // An item turned upside down, scaled to 0 or by no number has no usable scale: its text is made at
    // the plain size rather than at none.
    const qreal scale = SceneGraphWrapper::getSceneContentScaleFactorForItem(this);
    return scale > 0 && std::isfinite(scale) ? scale : 1.0;
}

float TextInputItem::pixelSize() const
{
    // A font sized in points reports pixelSize -1, so the pixel size is then taken from QFontInfo
    // for the matched font.
    return float(m_font.pixelSize() != -1 ? m_font.pixelSize() : QFontInfo(m_font).pixelSize());
}

void TextInputItem::setup()
{
    m_setupTimer->stop();
    createBaseNodeAndAddToParent();
    if (!getZTNode()) {
        qWarning("TextInputItem: The node of this item was not available. The function "
                 "createBaseNodeAndAddToParent() may not be called before.");
        return;
    }
    connectOpacityChangedSignals();
    const qreal scale = contentScale();
    m_textField = ZTTextFieldTTF::textFieldWithPlaceHolder(
        m_placeholderText.toLocal8Bit().constData(), sceneGraphFontName(m_font).toLocal8Bit().constData(),
        float(pixelSize() * scale));
    if (!m_textField) {
        qWarning("TextInputItem: WARNING: the text field could not be made for the font %s",
                 qPrintable(m_font.family()));
        return;
    }
    m_textField->setAnchorPoint(ZTPoint(0, 1));
    m_delegate = new TextFieldDelegateQObject(this, false);
    connect(m_delegate, &TextFieldDelegateQObject::textInputStarted, this,
            &TextInputItem::itemTextInputStarted);
    connect(m_delegate, &TextFieldDelegateQObject::textInputFinished, this,
            &TextInputItem::itemTextInputFinished);
    connect(m_delegate, &TextFieldDelegateQObject::insertText, this, &TextInputItem::itemInsertText);
    connect(m_delegate, &TextFieldDelegateQObject::deleteText, this, &TextInputItem::itemDeleteText);
    connect(m_delegate, &TextFieldDelegateQObject::updateText, this, &TextInputItem::itemUpdateText);
    m_textField->setDelegate(m_delegate);
    getZTNode()->addChild(m_textField);
    // Size signals are connected only now, so the size set before setup is caught by reading width
    // and height once below.
    connect(this, &QQuickItem::widthChanged, this, &TextInputItem::itemSizeChanged);
    connect(this, &QQuickItem::heightChanged, this, &TextInputItem::itemSizeChanged);
    m_givenWidth = width();
    m_givenHeight = height();
    updateInternalTextData();
}

void TextInputItem::updateInternalTextData()
{
    if (!m_textField)
        return;
    m_textField->setColorSpaceHolder(toColor3B(m_placeholderColor));
    m_textField->setColor(toColor3B(m_color));
    const qreal scale = contentScale();
    m_textField->setFontSize(float(QFontInfo(m_font).pixelSize() * scale));
    m_textField->setString(m_text.toLocal8Bit().constData());
    m_textField->setScale(float(1.0 / scale));
    const ZTSize content = m_textField->getContentSize();
    // Content size is in rendered pixels; dividing by the scale turns it back into item units,
    // e.g. 120 x 40 at scale 2 gives 60 x 20.
    const double w = content.width / scale;
    const double h = content.height / scale;
    // Marks this resize as the item's own, so itemSizeChanged does not record it as a size given
    // from outside.
    m_resizing = true;
    // An item given only a width keeps the text's height: a height of 0 could never be clicked.
    if (m_givenWidth > 0 && m_givenWidth > w)
        setSize(QSizeF(m_givenWidth, m_givenHeight > 0 ? m_givenHeight : h));
    else
        setSize(QSizeF(w, h));
    m_resizing = false;
    updateOpacity();
}

void TextInputItem::itemOpacityChanged()
{
    updateOpacity();
}

void TextInputItem::updateOpacity()
{
    ZTNode* node = getZTNode();
    if (!node || !m_textField)
        return;
    qreal effective = 1.0;
    // Opacity is multiplied up the parent chain: 0.5 under a parent at 0.5 gives 0.25, which
    // becomes alpha 63.
    for (const QQuickItem* item = this; item; item = item->parentItem())
        effective *= item->opacity();
    m_textField->setOpacity(GLubyte(255 * effective));
    // At 1% or less the node is hidden rather than drawn nearly transparent; it is shown again
    // only while the item itself is visible.
    if (effective <= 0.01) {
        if (node->getIsVisible())
            node->setIsVisible(false);
    } else if (isVisible() && !node->getIsVisible()) {
        node->setIsVisible(true);
    }
}

void TextInputItem::sceneScaleChanged()
{
    // A turn alone keeps the text as it is made: a spinning field would make it anew every frame.
    bool invertible = false;
    const QTransform transform = itemTransform(nullptr, &invertible);
    // Both axes: the text's size follows the vertical one.
    const QPointF size(std::hypot(transform.m11(), transform.m12()),
                       std::hypot(transform.m21(), transform.m22()));
    const auto same = [](double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, b); };
    // The first change, with m_sceneSize still 0, always passes; after that, changes within a
    // relative 1e-6 on both axes are ignored.
    if (m_sceneSize.x() > 0 && same(m_sceneSize.x(), size.x()) && same(m_sceneSize.y(), size.y()))
        return;
    m_sceneSize = size;
    // Only a change of the rendered font size rebuilds the text, so a scale change that gives the
    // same float size does nothing more.
    if (m_textField && float(pixelSize() * contentScale()) != m_textField->getFontSize())
        updateInternalTextData();
}

void TextInputItem::itemSizeChanged()
{
    if (!getZTNode() || !m_textField)
        return;
    if (!m_resizing) {
        m_givenWidth = width();
        m_givenHeight = height();
    }
    const float size = float(pixelSize() * contentScale());
    if (size != m_textField->getFontSize()) {
        m_textField->setFontSize(size);
        updateInternalTextData();
    }
}

void TextInputItem::openSoftwareInputPanel()
{
    // An open panel is detached first, so calling this while open reattaches the field to the
    // input method.
    if (m_inputOpen && m_textField) {
        m_textField->detachWithIME();
        m_inputOpen = false;
    }
    if (m_textField && !m_inputOpen) {
        m_inputOpen = true;
        m_textField->attachWithIME();
    }
}

void TextInputItem::closeSoftwareInputPanel()
{
    if (m_textField && m_inputOpen) {
        m_inputOpen = false;
        m_textField->detachWithIME();
    }
}

void TextInputItem::itemTextInputStarted()
{
    // The field may hold text other than m_text when input begins; its string is taken as the
    // current text.
    const QString current = QString::fromLocal8Bit(m_textField->getString());
    if (current != m_text) {
        m_text = current;
        updateInternalTextData();
        emit textChanged();
    }
}

void TextInputItem::itemUpdateText(const QString& enteredText)
{
    if (enteredText == m_text)
        return;
    m_text = enteredText;
    updateInternalTextData();
    emit textChanged();
}

void TextInputItem::itemTextInputFinished(bool ok, const QString& enteredText)
{
    // The entered text is kept even when ok is false; accepted is emitted only when ok arrives
    // while the panel still counts as open.
    if (enteredText != m_text) {
        m_text = enteredText;
        updateInternalTextData();
        emit textChanged();
    }
    if (ok && m_inputOpen) {
        // This arrives from the field's own detach: marking it closed is all that is left to do.
        m_inputOpen = false;
        emit accepted();
    }
}
