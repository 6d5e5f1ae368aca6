// Painting a control page of drawing views beside plain toolkit components in the same run: a
// page of 100 labels and 20 pictures made by a display from its items and painted whole, against
// 100 plain labels and 20 plain image components of the same boxes, texts and picture.
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/view/XGUIConstant.h"
#include "gui/view/XGUIDrawingImageComponent.h"
#include "gui/view/XSelectableDisplay.h"
#include "model/component/XDrawingImageComponent.h"
#include "model/component/XDrawingLabelComponent.h"
#include "model/container/XNamedContainer.h"
#include "object/XObjectIDTable.h"

namespace
{
constexpr int C_labelCount = 100;
constexpr int C_pictureCount = 20;
constexpr int C_pageWidth = 800;
constexpr int C_pageHeight = 480;

const XClassCreator C_pictureViewCreator[] = {
    { "XGUIDrawingImageComponent", &XDataCreator<XGUIDrawingImageComponent, XComponent>::C_creator },
};

juce::Rectangle<int> labelBox(int i)
{
    return { (i % 10) * 80, (i / 10) * 24, 76, 20 };
}

juce::Rectangle<int> pictureBox(int i)
{
    return { (i % 10) * 80, 250 + (i / 10) * 110, 76, 100 };
}

/** A 64 x 64 picture with a gradient, and its PNG bytes. */
juce::Image makePicture(juce::MemoryBlock& png)
{
    juce::Image picture(juce::Image::ARGB, 64, 64, true);
    {
        juce::Graphics g(picture);
        g.setGradientFill(juce::ColourGradient(juce::Colours::navy, 0, 0, juce::Colours::orange, 64, 64, false));
        g.fillAll();
    }
    juce::MemoryOutputStream out(png, false);
    juce::PNGImageFormat().writeImageToStream(picture, out);
    return picture;
}

void fillPage(XUndoableContainer& page, const juce::MemoryBlock& png)
{
    page.loading = true;
    int order = 0;
    const auto place = [&](XDrawingComponent* item, juce::Rectangle<int> box) {
        item->componentID = (unsigned short) (order + 1);
        item->displayOrder = order++;
        item->x = box.getX();
        item->y = box.getY();
        item->width = box.getWidth();
        item->height = box.getHeight();
        page.XaddChild(item);
    };
    for (int i = 0; i < C_labelCount; ++i)
    {
        auto* label = dynamic_cast<XDrawingLabelComponent*>(XBaseObject::XcreateObject(112100, nullptr, nullptr));
        label->labelText = "Zone " + juce::String(i);
        place(label, labelBox(i));
    }
    for (int i = 0; i < C_pictureCount; ++i)
    {
        auto* picture = dynamic_cast<XDrawingImageComponent*>(XBaseObject::XcreateObject(112101, nullptr, nullptr));
        picture->imageData = png;
        place(picture, pictureBox(i));
    }
    page.loading = false;
}

void paintWhole(juce::Component& page, juce::Image& canvas)
{
    juce::Graphics g(canvas);
    page.paintEntireComponent(g, true);
}
} // namespace

static void BM_PageOf100LabelAnd20PictureViewsPainted(benchmark::State& state)
{
    juce::MessageManager::getInstance();
    XGUIConstant::XinitializeConstant();
    XObjectIDTable::XregisterCreators(C_pictureViewCreator, 1);
    juce::MemoryBlock png;
    makePicture(png);
    XUndoableContainer page;
    fillPage(page, png);
    XSelectableDisplay display(&page);
    display.setBounds(0, 0, C_pageWidth, C_pageHeight);
    display.XinstantiateContainerGUIComponent();
    display.XsetGUIContainerMode(XGUI_CONTROL_MODE);
    juce::Image canvas(juce::Image::ARGB, C_pageWidth, C_pageHeight, true);
    for (auto _ : state)
        paintWhole(display, canvas);
    state.counters["views"] = (double) display.XgetChildren().size();
}
BENCHMARK(BM_PageOf100LabelAnd20PictureViewsPainted)->Unit(benchmark::kMicrosecond);

static void BM_Baseline100PlainLabelsAnd20ImageComponentsPainted(benchmark::State& state)
{
    juce::MessageManager::getInstance();
    juce::MemoryBlock png;
    const juce::Image picture = makePicture(png);
    juce::Component page;
    page.setBounds(0, 0, C_pageWidth, C_pageHeight);
    juce::OwnedArray<juce::Component> parts;
    for (int i = 0; i < C_labelCount; ++i)
    {
        auto* label = new juce::Label({}, "Zone " + juce::String(i));
        parts.add(label);
        label->setBounds(labelBox(i));
        label->setJustificationType(juce::Justification::centred);
        label->setFont(juce::Font(15.0f));
        label->setColour(juce::Label::backgroundColourId, juce::Colours::black);
        label->setColour(juce::Label::textColourId, juce::Colours::white);
        page.addAndMakeVisible(label);
    }
    for (int i = 0; i < C_pictureCount; ++i)
    {
        auto* image = new juce::ImageComponent();
        parts.add(image);
        image->setImage(picture, juce::RectanglePlacement::stretchToFit);
        image->setBounds(pictureBox(i));
        page.addAndMakeVisible(image);
    }
    juce::Image canvas(juce::Image::ARGB, C_pageWidth, C_pageHeight, true);
    for (auto _ : state)
        paintWhole(page, canvas);
    page.removeAllChildren();
}
BENCHMARK(BM_Baseline100PlainLabelsAnd20ImageComponentsPainted)->Unit(benchmark::kMicrosecond);
