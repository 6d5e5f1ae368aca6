#include <gtest/gtest.h>
#include <memory>

#include "ids/XBrivantaPanelConfig.h"

// The image list keeps its own bytes: a page that changes or drops its picture after the list was
// made does not change what is pushed to the panel.
TEST(BrivantaPanelImageList, KeepsACopyOfEachPictureAndNumbersThem)
{
    XBrivantaPanelImageConfig::Ptr list(new XBrivantaPanelImageConfig());
    auto picture = std::make_unique<juce::MemoryBlock>("PNG", 3);
    EXPECT_EQ(list->XsetNextImage(picture.get()), "PanelImage_1.img");
    EXPECT_EQ(list->XsetNextImage(nullptr), "PanelImage_2.img");
    picture->fillWith(0);
    picture.reset();

    ASSERT_EQ(list->images.size(), 2);
    ASSERT_NE(list->images[0], nullptr);
    EXPECT_EQ(list->images[0]->toString(), "PNG");
    EXPECT_EQ(list->images[1], nullptr);
}
