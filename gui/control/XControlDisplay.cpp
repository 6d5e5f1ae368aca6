/*
 * Presents a control panel page for operation: it prepares the page's background picture or
 * colour, puts child views into control mode and passes page and logout presses on to the page
 * change listeners. The background is worked out in the constructor and again when the background
 * handler runs; paint only uses the result. Page buttons report here because adding a child
 * registers this display as their listener, and removing it undoes that. Live values take two
 * routes: subscription counts follow the shown and enabled state through the child views' proxies,
 * while periodically read parameters are fetched through the model's children.
 */
#include "gui/control/XControlDisplay.h"
#include "core/XLogger.h"
#include "gui/control/XGUIControlComponent.h"
#include "gui/view/XGUIDrawingImageComponent.h"
#include "gui/view/XGUIPicture.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "model/container/XControlPanelContainer.h"
#include "model/control/XControlBaseComponent.h"
#include "proxy/XDSPDormekProxy.h"

XControlDisplay::XControlDisplay(XBaseContainer* page) : XSelectableDisplay(page)
{
    if (auto* panelPage = dynamic_cast<XControlPanelContainer*>(page))
    {
        // The handler takes non-const references, so it gets copies and the page's own strings
        // stay out of its reach.
        juce::String colourName = panelPage->backgroundColour;
        juce::String imageName = panelPage->backgroundImageName;
        XcontainerBackgroundChangedHandler(colourName, imageName);
    }
    operatingMode = XGUI_CONTROL_MODE;
}

XControlDisplay::~XControlDisplay()
{
    pageChangeListeners.clear();
    backgroundImage = {};
}

// ------------------------------------------------------------------------------------------------
// Children

void XControlDisplay::XaddChild(XBaseObject* child)
{
    XSelectableDisplay::XaddChild(child);
    if (auto* view = dynamic_cast<XGUIComponent*>(child))
        view->XsetGUIOperatingMode(XGUI_CONTROL_MODE, false);
    // Page buttons need this extra registration, as their presses reach the page change listeners
    // only through this display.
    if (auto* button = dynamic_cast<XGUIDrawingPageButtonComponent*>(child))
        button->XaddPageButtonListener(this);
}

void XControlDisplay::XremoveChild(XBaseObject* child)
{
    // Unregistered before the base class removes the child, while the pointer is still known to be
    // usable.
    if (auto* button = dynamic_cast<XGUIDrawingPageButtonComponent*>(child))
        button->XremovePageButtonListener(this);
    XSelectableDisplay::XremoveChild(child);
}

// Deliberately empty: the display stays in the control mode set by the constructor, whatever mode
// is requested.
void XControlDisplay::XsetGUIContainerMode(DormekGUIOperatingMode) {}

// ------------------------------------------------------------------------------------------------
// Background

void XControlDisplay::XcontainerBackgroundChangedHandler(juce::String& colourName, juce::String&)
{
    // The picture name argument is ignored; the name, bytes and reload flag are read from the page
    // itself. Only the colour name is taken from the caller.
    if (auto* page = dynamic_cast<XControlPanelContainer*>(modelContainer))
    {
        if (page->backgroundImageName.isEmpty())
        {
            backgroundImage = {};
        }
        else
        {
            // Bytes already held by the page are reused unless a reload is requested, so a plain
            // colour change does not read the picture again.
            bool haveData = page->backgroundImageData.getSize() > 0 && !page->imageReload;
            if (!haveData)
            {
                // The page reads the picture by its name, inside the application folder or among the
                // built-in pictures only.
                juce::String error;
                haveData = page->XloadBackgroundImageDataFromImageName(error);
                if (!haveData)
                    XLogger::Xlog(XLOG_ERROR, "XControlDisplay->XcontainerBackgroundChangedHandler: " + error);
            }
            if (haveData)
            {
                // This display's reference goes first, so that it no longer keeps the old picture
                // in use when unused ones are released.
                backgroundImage = {};
                XGUIPicture::XreleaseUnused();
                const int w = page->XgetContainerWidth(), h = page->XgetContainerHeight();
                // A large picture comes from the picture worker: the page shows its colour until then.
                const auto showBackground = [this, w, h](const juce::Image& decoded) {
                    backgroundImage = {};
                    // The stored picture has the page's design size, which paint relies on for its
                    // source coordinates. A 1600 x 1200 picture on an 800 x 600 page is rescaled
                    // to 800 x 600; one that already fits is shared without a copy.
                    if (decoded.isValid() && w > 0 && h > 0)
                        backgroundImage = decoded.getWidth() == w && decoded.getHeight() == h
                                              ? decoded
                                              : decoded.rescaled(w, h, juce::Graphics::highResamplingQuality);
                    // JUCE then paints from a cached copy of the component, so a later change
                    // shows only after repaint().
                    if (backgroundImage.isValid())
                        setBufferedToImage(true);
                };
                juce::Image decoded;
                // The picture can arrive in two ways: at once in decoded, or later through the
                // callback. In the second case decoded is still invalid, the colour is chosen
                // below, and the callback switches plainBackground off when the picture comes.
                XGUIPicture::XrequestData(page->backgroundImageData, w, h, *this, 0,
                                          [this, showBackground](const juce::Image& made) {
                                              showBackground(made);
                                              if (backgroundImage.isValid())
                                                  plainBackground = false;
                                              repaint();
                                          },
                                          decoded);
                showBackground(decoded);
            }
        }
    }

    // Must follow the picture step, because a valid picture wins over any colour. This comparison
    // is case-sensitive.
    if (colourName.isEmpty() || colourName == XComponent::C_transparentBlackName || backgroundImage.isValid())
    {
        plainBackground = false;
    }
    else
    {
        plainBackground = true;
        // Catches the transparent names in any letter case, including spellings of the first one
        // that the exact test above let through. An unknown colour name also ends up transparent.
        if (colourName.equalsIgnoreCase(XComponent::C_transparentBlackName)
            || colourName.equalsIgnoreCase(XComponent::C_transparentWhiteName)
            || colourName.equalsIgnoreCase(XComponent::C_transparentName))
            backgroundColour = juce::Colours::transparentBlack;
        else
            backgroundColour = juce::Colours::findColourForName(colourName, juce::Colours::transparentBlack);
    }
    repaint();
}

void XControlDisplay::paint(juce::Graphics& g)
{
    if (backgroundImage.isValid() && modelContainer != nullptr)
    {
        const auto clip = g.getClipBounds();
        auto source = clip;
        const int designW = modelContainer->XgetContainerWidth(), designH = modelContainer->XgetContainerHeight();
        if ((getWidth() != designW || getHeight() != designH) && getWidth() > 0 && getHeight() > 0)
        {
            // Maps the clip from component to design coordinates. With a 400 x 300 component and
            // an 800 x 600 design both factors are 2, so a clip at (10, 20) of 100 x 50 reads the
            // picture at (20, 40) over 200 x 100.
            const double sx = (double) designW / getWidth(), sy = (double) designH / getHeight();
            source = { (int) (clip.getX() * sx), (int) (clip.getY() * sy), (int) (clip.getWidth() * sx),
                       (int) (clip.getHeight() * sy) };
        }
        g.drawImage(backgroundImage, clip.getX(), clip.getY(), clip.getWidth(), clip.getHeight(), source.getX(),
                    source.getY(), source.getWidth(), source.getHeight());
    }
    // Called last so that whatever the base class paints lies over the picture.
    XSelectableDisplay::paint(g);
}

// ------------------------------------------------------------------------------------------------
// Page buttons

void XControlDisplay::XpageButtonPressedHandler(const juce::String& pageName)
{
    xcallPageChangeListeners([&pageName](XControlPanelPageChangeListener& l) { l.XpageChangeRequestHandler(pageName); });
}

void XControlDisplay::XpageLogoutPressedHandler()
{
    xcallPageChangeListeners([](XControlPanelPageChangeListener& l) { l.XpageLogoutRequestHandler(); });
}

void XControlDisplay::XpanelLogoutPressedHandler()
{
    xcallPageChangeListeners([](XControlPanelPageChangeListener& l) { l.XpanelLogoutRequestHandler(); });
}

// ------------------------------------------------------------------------------------------------
// Subscriptions and periodic reads

void XControlDisplay::XcheckControlDisplayKaltorSubscriptionState(bool shown, bool enabled)
{
    const bool state = shown && enabled;
    // Only a change of the combined state goes on, so repeated calls with the same values leave
    // the counts alone.
    if (state == subscribed)
        return;
    subscribed = state;
    for (int i = 0; i < getNumChildComponents(); ++i)
    {
        auto* view = dynamic_cast<XGUIControlComponent*>(getChildComponent(i));
        if (view == nullptr || view->XgetGUIOperatingMode() != XGUI_CONTROL_MODE)
            continue;
        auto* widget = view->XgetControlModel();
        // A widget already in the wanted state is skipped, so its proxies are not counted twice.
        if (widget == nullptr || !widget->periodicBroadcast || widget->subscribed == state
            || widget->dataMode != DORMEK_DATA_ONLINE)
            continue;
        for (auto* proxy : widget->proxyList)
        {
            auto* dormek = dynamic_cast<XDSPDormekProxy*>(proxy);
            if (dormek == nullptr)
                continue;
            if (XDSPDormekProxy::XisSubscribable(dormek->XgetDormekParameterID()))
            {
                if (state)
                    dormek->XincreaseSubscriptionCount();
                else
                    dormek->XdecreaseSubscriptionCount();
            }
            // Tested before the proxy loop but set inside it, so the first proxy does not keep
            // later ones from being counted. A widget without a Dormek proxy keeps its old flag.
            widget->subscribed = state;
        }
    }
}

void XControlDisplay::XsynchronizeAll3rdPartyControlWithRemoteDSPValue()
{
    if (modelContainer == nullptr)
        return;
    // Walks the model's children, not the views, so a widget needs no view to be read.
    for (int i = 0; i < modelContainer->XgetChildren().size(); ++i)
    {
        auto* widget = dynamic_cast<XControlBaseComponent*>(modelContainer->XgetChildren()[i]);
        if (widget == nullptr || widget->parameterList.isEmpty())
            continue;
        // The first parameter alone decides for the whole widget. Kinds other than the two tested
        // below leave periodic false and are not read here.
        auto* first = widget->parameterList.getFirst();
        bool periodic = false;
        if (widget->controlKind == DORMEK_CONTROL_3RD_PARTY)
            if (auto* thirdParty = dynamic_cast<XDSP3rdPartyParameterID*>(first))
                periodic = thirdParty->periodicRead;
        if (widget->controlKind == DORMEK_CONTROL_GENERIC)
            if (auto* generic = dynamic_cast<XDSPGenericParameterID*>(first))
                periodic = generic->periodicRead;
        if (periodic)
            widget->XsynchronizeWithRemoteDSPValue();
    }
}
