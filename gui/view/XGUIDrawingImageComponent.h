#pragma once
// The views of the drawing items that carry a picture: the picture item, stretched over the view,
// and the page buttons of control pages, which show a text or a picture and, released in control
// mode after a press (wherever the pointer then is), ask their listeners to change the page, to end
// the page's login or to lock the panel. The picture comes from the item's own bytes, else its file
// inside the application folder, else the embedded resource of its name, else the blank picture.
// Created by the object factory, owned by the display; message thread only.

#include "gui/view/XGUIDrawingComponent.h"
#include "gui/view/XGUIDrawingPageButtonListener.h"

class XGUIDrawingImageComponent : public XGUIDrawingInactiveComponent
{
public:
    /** Paints into a cached image of itself: the stretched picture is drawn again only when the
        view is invalidated. */
    explicit XGUIDrawingImageComponent(XComponent* model);

    /** The framework's start, then a first picture: the file of the picture name inside the
        application folder, else the embedded resource of exactly that name, else the blank one. */
    void XobjectInitialize() override;
    /** The framework's reading, then the picture found from the item (XGUIPicture). */
    void XobtainDataFromModel() override;
    /** Body (transparent fill) and control-mode selection tint under the picture stretched over
        the whole view. */
    void paint(juce::Graphics& g) override;

    /** The picture shown (empty before the first one is found). */
    const juce::Image& XgetPicture() const { return image; }

private:
    JUCE_DECLARE_NON_COPYABLE(XGUIDrawingImageComponent)
};

class XGUIDrawingPageButtonComponent : public XGUIDrawingComponent
{
public:
    explicit XGUIDrawingPageButtonComponent(XComponent* model);
    /** The listeners are forgotten without being told. */
    ~XGUIDrawingPageButtonComponent() override;

    /** Not pressed, the framework's start, then the button type and picture of a page-button model. */
    void XobjectInitialize() override;
    /** The framework's reading, then the picture again; a changed button type lays the view out
        and repaints it. */
    void XobtainDataFromModel() override;
    /** Body (filled only for a text button), selection tint, then the picture (picture button) or
        the text (text button: NAME, else PAGE_NAME, at the model's font size), and the pink cover
        while pressed. */
    void paint(juce::Graphics& g) override;

    /** Control-mode press: shows the pressed cover. */
    void xcontrolMouseDown(const juce::MouseEvent& e) override;
    /** Control-mode release, wherever the pointer is: the cover goes and, with a page-button model,
        every listener (last added first) is asked for the model's page. */
    void xcontrolMouseUp(const juce::MouseEvent& e) override;

    /** A listener is added once; the display that holds the view adds and removes itself. */
    void XaddPageButtonListener(XGUIDrawingPageButtonListener* listener) { pageButtonListeners.add(listener); }
    void XremovePageButtonListener(XGUIDrawingPageButtonListener* listener) { pageButtonListeners.remove(listener); }

    bool XisPressed() const { return pressed; }
    int XgetButtonType() const { return buttonType; }
    const juce::Image& XgetPicture() const { return image; }

protected:
    /** Finds the picture of the page-button model (any button type). */
    void xprepareImageCache();
    /** Clears the pressed flag and repaints; when the model is of class M, calls each listener
        with call, last added first, skipping those removed meanwhile. */
    template <class M, class Call>
    void xreleaseButton(Call&& call);

    bool pressed = false;
    /** Not owned; without duplicates. */
    juce::ListenerList<XGUIDrawingPageButtonListener> pageButtonListeners;
    /** 1 text, 2 picture; anything else draws neither. */
    int buttonType = 0;

private:
    JUCE_DECLARE_NON_COPYABLE(XGUIDrawingPageButtonComponent)
};

/** A page button that ends the shown page's login, and only with a page-logout model. */
class XGUIDrawingPageLogoutButtonComponent : public XGUIDrawingPageButtonComponent
{
public:
    using XGUIDrawingPageButtonComponent::XGUIDrawingPageButtonComponent;
    void xcontrolMouseUp(const juce::MouseEvent& e) override;
};

/** A page button that locks the panel, and only with a panel-logout model. */
class XGUIDrawingPanelLogoutButtonComponent : public XGUIDrawingPageButtonComponent
{
public:
    using XGUIDrawingPageButtonComponent::XGUIDrawingPageButtonComponent;
    void xcontrolMouseUp(const juce::MouseEvent& e) override;
};
