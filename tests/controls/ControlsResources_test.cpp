/*
 * Checks that the controls' button pictures load by name whatever the letter case, as 14 by 14
 * pixmaps with an alpha channel, and that an unknown or empty name gives a null pixmap.
 */
#include "ControlsResources.h"

#include <gtest/gtest.h>

namespace {

TEST(ControlsResources, ButtonPicturesLoadByNameInAnyCase)
{
    for (const char* name : {"icon_ok_small", "icon_cancel_small", "ICON_OK_SMALL", "Icon_Cancel_Small"}) {
        const QPixmap picture = LoadControlsPicture(name);
        ASSERT_FALSE(picture.isNull()) << name;
        EXPECT_EQ(picture.size(), QSize(14, 14)) << name;
        EXPECT_TRUE(picture.hasAlphaChannel()) << name;
    }
    EXPECT_TRUE(LoadControlsPicture("icon_missing").isNull());
    EXPECT_TRUE(LoadControlsPicture("").isNull());
}

} // namespace
