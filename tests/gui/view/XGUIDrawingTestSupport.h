#pragma once
// Shared by the drawing-view tests: a drawing item of a given class with its box, and a view of a
// given class bound to it, initialised and placed as a display does.

#include <memory>
#include "tests/gui/view/XGUIViewTestSupport.h"
#include "gui/view/XGUIConstant.h"
#include "gui/view/XGUIDrawingComponent.h"

/** A new item of class T at (x, y) of w x h, initialised as the factory does. */
template <class T>
std::unique_ptr<T> XmakeDrawingItem(int x, int y, int w, int h)
{
    auto item = std::make_unique<T>();
    item->XobjectInitialize();
    item->componentID = 9;
    item->x = x;
    item->y = y;
    item->width = w;
    item->height = h;
    return item;
}

/** A view of class V on the model, initialised, switched to the mode and placed. */
template <class V>
std::unique_ptr<V> XmakeDrawingView(XComponent* model, DormekGUIOperatingMode mode, bool dragAndDrop = true)
{
    XGUIConstant::XinitializeConstant();
    auto view = std::make_unique<V>(model);
    view->XobjectInitialize();
    view->XsetGUIOperatingMode(mode, dragAndDrop);
    view->XinstantiateGUIChildObject();
    return view;
}

/** The colour of pixel (px, py) of the component painted alone (its children included). */
inline juce::Colour XpaintedPixel(juce::Component& component, int px, int py)
{
    juce::Image picture(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    {
        juce::Graphics g(picture);
        component.paintEntireComponent(g, true);
    }
    return picture.getPixelAt(px, py);
}
